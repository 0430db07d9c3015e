// The visit list and the records window over their widget-free objects: what
// the rows, the total and the buttons show, which clicks ask for what, the
// return-visit choice and its saving, the import guard.
#include "PanelFixture.h"

#include "records/PatientRecords.h"
#include "records/VisitList.h"
#include "records/ui/TPatMedFrm.h"
#include "records/ui/TRegListFrm.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>
#include <utility>

namespace {

// Stores one visit of clinic 1 directly, without the windows under test. The values are bound in
// the order of the question marks, with clinicTimes fixed at 2 between drId and fee, so a new
// column needs its value at the same place in the list.
bool addVisit(testsupport::ScratchServer &s, const QString &number, qint64 patId, const QDateTime &at, qint64 drId,
              int fee, const QString &tcmDisease = {}, const QString &returnPhone = {})
{
    return s.gateway().write(Sql(QStringLiteral("INSERT INTO his_reg_a (outpatNum, shopId, patId, drId, clinicTimes, fee, "
                                                "tcmDisease, returnPhone, wrDate) VALUES (?, 1, ?, ?, 2, ?, ?, ?, ?)"),
                                 {number, patId, drId, fee, tcmDisease, returnPhone, at}))
        .ok();
}

// The click goes to the viewport because that is the widget in which an item view receives mouse
// events, and visualRect is given in its coordinates. The cell must be laid out and on screen for
// the click to hit it.
void clickCell(QTableView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace

class TestRecordWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void visitListShowsTheDayAndAsksForVisits()
    {
        using Column = records::VisitListModel::Column;
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        const qint64 patId = f.patientWithVisit(QStringLiteral("张三")).patId;
        // The fixture stores a visit along with the patient. It is removed so that the row counts
        // and totals below come only from the visits added here.
        QVERIFY(s.gateway().write(Sql("DELETE FROM his_reg_a")));
        QVERIFY(addVisit(s, "open", patId, f.now.addSecs(-60), 7, 120));
        QVERIFY(addVisit(s, "diagnosed", patId, f.now.addSecs(-120), 99, 80, QStringLiteral("太阳中风")));
        QVERIFY(addVisit(s, "yesterday", patId, f.now.addDays(-1), 7, 30));
        // The list gets the fixture's clock instead of the real one, so the day it shows and the
        // ages don't depend on when the test runs.
        records::VisitList list(f.session, [&] { return f.now; });
        TRegListFrm window(list);
        window.show();

        auto *grid = child<QTableView>(&window, QStringLiteral("sb"));
        auto *fee = child<QLabel>(&window, QStringLiteral("lblFee"));
        QCOMPARE(grid->model()->rowCount(), 2);
        // Only the day's visits count: 120 + 80 = 200, without yesterday's 30.
        QCOMPARE(fee->text(), QStringLiteral("费用(合计:200)"));
        const auto cell = [grid](int row, Column column) { return grid->model()->index(row, column).data().toString(); };
        // The newest visit is in row 0. The one without a diagnosis offers treatment, the
        // diagnosed one of another doctor only viewing. The ordinal counts from the oldest, so the
        // top row of two shows 2.
        QCOMPARE(cell(0, Column::Action), QStringLiteral("诊疗"));
        QCOMPARE(cell(1, Column::Action), QStringLiteral("查看"));
        QCOMPARE(cell(0, Column::Age), QStringLiteral("40岁"));
        QCOMPARE(cell(0, Column::Ordinal), QStringLiteral("2"));

        QSignalSpy taken(&list, &records::VisitList::takeOverRequested);
        // The variable may share its name with the namespace: a name before "::" is not looked up
        // among variables, so records::VisitList still works after this line.
        QSignalSpy records(&list, &records::VisitList::recordsRequested);
        clickCell(grid, 1, Column::Action);
        clickCell(grid, 0, Column::Ordinal);
        clickCell(grid, 0, Column::Records);
        clickCell(grid, 0, Column::Name);
        // The action cell of row 1 asks to take over that visit. Of the three clicks in row 0, two
        // ask for the records, so one of those cells has to stay without effect.
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().first().toString(), QStringLiteral("diagnosed"));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.first().first().toString(), QStringLiteral("open"));

        // The phone tail lists every day; the typed text never becomes statement text.
        auto *tel = child<QLineEdit>(&window, QStringLiteral("edtTel"));
        QTest::keyClicks(tel, QStringLiteral("1234"));
        // The typed digits are the end of the patient's phone 13800001234. The search starts only
        // after a pause, so the row count is polled; with yesterday's visit the total becomes 200
        // + 30 = 230.
        QTRY_COMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(fee->text(), QStringLiteral("费用(合计:230)"));
        tel->clear();
        QTest::keyClicks(tel, QStringLiteral("1 --"));
        QTRY_COMPARE(grid->model()->rowCount(), 0);
        QTest::mouseClick(child(&window, QStringLiteral("pnlSearch")), Qt::LeftButton);
        // Clicking the search panel empties the field and brings the day's two visits back at
        // once, so no polling is needed here.
        QVERIFY(tel->text().isEmpty());
        QCOMPARE(grid->model()->rowCount(), 2);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // The search text typed key by key is looked for once, after the pause;
    // an answer that comes back after a newer keystroke is dropped for the
    // newer text's own.
    void visitSearchRunsOnceForTheLastText()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        const qint64 zhang = f.patientWithVisit(QStringLiteral("张三")).patId;
        const qint64 li = f.patientWithVisit(QStringLiteral("李四"), QStringLiteral("13900005678")).patId;
        QVERIFY(s.gateway().write(Sql("DELETE FROM his_reg_a")));
        // Both visits are three days old, so they are not among the day's visits and can appear
        // only through a search.
        QVERIFY(addVisit(s, "zhang", zhang, f.now.addDays(-3), 7, 10));
        QVERIFY(addVisit(s, "li", li, f.now.addDays(-3), 7, 20));
        records::VisitList list(f.session, [&] { return f.now; });
        QSignalSpy listed(&list, &records::VisitList::listed);
        const auto shown = [&list] {
            QStringList numbers;
            for (const records::ListedVisit &visit : list.model().visits())
                numbers << visit.outpatNum;
            return numbers;
        };

        // The four calls follow each other without a return to the event loop, so no pause can end
        // between them. Only "5678" is looked for, the end of 李四's phone.
        for (const QString text : {"5", "56", "567", "5678"})
            list.search(text);
        QVERIFY(listed.wait());
        QCOMPARE(listed.size(), 1);
        QCOMPARE(shown(), QStringList{"li"});

        std::function<void()> whileAnswering = [&list] { list.search(QStringLiteral("张")); };
        // The hook is called as the gateway handles a statement, which lets the test type a newer
        // text exactly while the older search is being answered. It returns no fault, so the
        // statements themselves go through.
        s.gateway().setCentralFaultPlan([&](const QString &) {
            if (whileAnswering)
                std::exchange(whileAnswering, {})();
            return DbConnection::Fault::None;
        });
        listed.clear();
        list.search(QStringLiteral("李"));
        QVERIFY(listed.wait());
        // A single listing that shows 张三's visit proves that the answer for 李 was never listed,
        // not even briefly before the newer one.
        QCOMPARE(listed.size(), 1);
        QCOMPARE(shown(), QStringList{"zhang"});
    }

    void recordsWindowShowsAndStoresTheReturnVisit()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        const qint64 patId = f.patientWithVisit(QStringLiteral("张三")).patId;
        QVERIFY(s.gateway().write(Sql("DELETE FROM his_reg_a")));
        // The older visit already has a return-visit text and the newer one has none, so the
        // window must show a different choice for each.
        QVERIFY(addVisit(s, "older", patId, f.now.addDays(-9), 7, 0, {}, QStringLiteral("好转")));
        QVERIFY(addVisit(s, "newer", patId, f.now.addDays(-2), 7, 0, QStringLiteral("太阳中风")));
        records::PatientRecords records(f.session);
        // The object only signals its notices. Passing them to the fixture's messages lets the
        // test read both the confirmation of saving and the refusal to import.
        QObject::connect(&records, &records::PatientRecords::notice, &records,
                         [&f](const QString &message) { f.messages.showMessage(message); });
        TPatMedFrm window(records);
        window.show();
        window.openPatient(patId, true);

        auto *text = child<QPlainTextEdit>(&window, QStringLiteral("edtMed"));
        auto *other = child<QLineEdit>(&window, QStringLiteral("edtOther"));
        QVERIFY(text->toPlainText().startsWith(QStringLiteral("姓名：张三\n电话：13800001234\n")));
        // The newest visit is shown first. With no return text stored, the free-text choice is
        // selected and its field can be edited.
        QVERIFY(child<QRadioButton>(&window, QStringLiteral("rb5"))->isChecked()); // nothing stored yet
        QVERIFY(other->isEnabled());
        QVERIFY(!child(&window, QStringLiteral("lblMore"))->isVisible());
        QCOMPARE(child(&window, QStringLiteral("lblYear1"))->property("text").toString(), QStringLiteral("今年"));

        // Index 1 is the older visit. Its stored 好转 matches one of the fixed choices, so that
        // button is selected and the free-text field is locked.
        records.choose(1);
        QVERIFY(child<QRadioButton>(&window, QStringLiteral("rb2"))->isChecked());
        QVERIFY(!other->isEnabled());

        QTest::mouseClick(child(&window, QStringLiteral("rb5")), Qt::LeftButton);
        // The apostrophe is there on purpose: it would end a quoted SQL string, so reading it back
        // unchanged shows that the text was stored as a value.
        other->setText(QStringLiteral("电话未接通'"));
        QTest::mouseClick(child(&window, QStringLiteral("pnlSave")), Qt::LeftButton);
        QCOMPARE(f.messages.shown, QStringList{"保存成功"});
        QCOMPARE(f.visitValue("older", "returnPhone").toString(), QStringLiteral("电话未接通'"));
        // Saving must reach only the chosen visit, so the other visit of the same patient still
        // has no return text.
        QCOMPARE(f.visitValue("newer", "returnPhone").toString(), QString());

        // Another patient in the consultation: nothing is imported into it.
        QSignalSpy imported(&records, &records::PatientRecords::importRequested);
        f.session.setPatient({int(patId + 1), QStringLiteral("李四")});
        QTest::mouseClick(child(&window, QStringLiteral("pnlImportMed")), Qt::LeftButton);
        QCOMPARE(f.messages.shown.last(), QStringLiteral("病历不属于当前客户，不能导入"));
        // With the records' own patient back in the session, the same button goes through, so the
        // refusal depended on the patient and not on the visit.
        f.session.setPatient({int(patId), QStringLiteral("张三")});
        QTest::mouseClick(child(&window, QStringLiteral("pnlImportMed")), Qt::LeftButton);
        QCOMPARE(imported.size(), 1);
    }
};

QTEST_MAIN(TestRecordWindows)
#include "tst_recordwindows.moc"
