// The patient panel: its rules without widgets (searches, registering and
// correcting patients, visits, saving the consultation) on both servers, and
// the bar's widgets driven by the keyboard and the mouse.
#include "PanelFixture.h"

#include "records/PatientPanel.h"
#include "records/ui/PatientBar.h"
#include "records/ui/TPatInfoModFra.h"
#include "support/Widgets.h"
#include "widgets/Look.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <utility>

using Field = records::PatientPanel::Field;
using records::PatientPanel;

namespace {

// A consultation that can be saved as it stands when symIds is filled and blocking is empty. Empty
// symIds or a blocking text each make the panel refuse it. The 3150 fen are 31.50 yuan, the amount
// behind the rounded fee checked later. A test that needs safetyConfirmed sets it on the returned
// draft.
records::ConsultationDraft draft(const QString &symIds, const QString &blocking = {})
{
    return {symIds, QStringLiteral("太阳中风"), blocking, QStringLiteral("1|1,9,0.50|7,口服,每日1剂，水煎400ml，分2次服,餐后,不代煎&&"),
            Money::fromFen(3150), {}};
}

// Fills the fields the way a user registering a new patient does.
void typeNewPatient(PatientPanel &panel, const QString &name, const QString &tel = QStringLiteral("13900000000"))
{
    // The name goes in first because a form of address in it may fill the gender; the gender typed
    // afterwards then stands. Nothing is saved here, and the search started by the name may still
    // be waiting on return.
    panel.edit(Field::Name, name);
    panel.edit(Field::Gender, QStringLiteral("女"));
    panel.edit(Field::Age, QStringLiteral("33"));
    panel.edit(Field::Tel, tel);
    panel.edit(Field::Address, QStringLiteral("北街2号"));
}

// The search that typing started has run, its pause over.
[[nodiscard]] bool searched(const PatientPanel &panel)
{
    // qWaitFor keeps the event loop running, so the pause can end and the search can run. The
    // result is false on a timeout and must be checked. With no search waiting it is true at once,
    // which suits the cases that expect none.
    return QTest::qWaitFor([&] { return !panel.isSearchWaiting(); });
}

// Types Chinese text into a focused edit through the input method.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Key clicks cannot produce Chinese characters, so the text arrives as one committed string.
    // It is inserted at the cursor and does not replace what the field already holds.
    edit->setFocus();
    QInputMethodEvent input;
    input.setCommitString(text);
    QApplication::sendEvent(edit, &input);
}

} // namespace

// The tests create server, fixture and panel in this order. The fixture keeps a reference to the
// server, and the panel works on the fixture's session and clock, so they must be destroyed in
// reverse. Moving f.now moves the panel's time too.
class TestPatientPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { look::apply(*qApp); }
    // Global rows: the tests run for each server row, combined with their own data rows where they
    // have some.
    void initTestCase_data() { testsupport::addServerRows(); }

    // A name that finds nobody is a new patient: the save button shows and a
    // form of address may give the gender.
    void unknownNameIsANewPatient_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("gender");
        QTest::newRow("先生") << "王先生" << "男";
        QTest::newRow("阿姨") << "李阿姨" << "女";
        QTest::newRow("奶奶") << "赵奶奶" << "女";
        QTest::newRow("no word") << "孙悟" << "";
    }
    // A search that finds 张三 opens the list first; only then does the unknown name show that a
    // search without a hit closes it again. The typed name reaches the session although nothing
    // has been saved.
    void unknownNameIsANewPatient()
    {
        QFETCH(QString, name);
        QFETCH(QString, gender);
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        f.patientWithVisit(QStringLiteral("张三"));
        PatientPanel panel(f.session, [&] { return f.now; });
        panel.edit(Field::Name, QStringLiteral("张"));
        QVERIFY(searched(panel));
        QVERIFY(panel.isListShown());
        QCOMPARE(panel.results().value(0).name, QStringLiteral("张三"));
        panel.edit(Field::Name, name);
        QVERIFY(searched(panel));
        QVERIFY(!panel.isListShown());
        QVERIFY(panel.hasUnsavedChanges());
        QCOMPARE(panel.text(Field::Gender), gender);
        QCOMPARE(f.session.patient().name, name);
    }

    // The stored phone is 13800001234, so 1234 finds it. A search needs exactly four digits and at
    // most one character of name; the three characters of 新来的 mark a new patient whose phone is
    // still being typed.
    void phoneTailSearch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<bool>("searched");
        QTest::newRow("four digits") << "" << "1234" << true;
        QTest::newRow("four digits, one character of name") << "张" << "1234" << true;
        QTest::newRow("three digits") << "" << "123" << false;
        QTest::newRow("five digits") << "" << "12345" << false;
        QTest::newRow("a letter") << "" << "12a4" << false;
        QTest::newRow("a new patient's phone") << "新来的" << "1234" << false;
    }
    void phoneTailSearch()
    {
        QFETCH(QString, name);
        QFETCH(QString, tel);
        QFETCH(bool, searched);
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        f.patientWithVisit(QStringLiteral("张三"));
        PatientPanel panel(f.session, [&] { return f.now; });
        panel.edit(Field::Name, name);
        // Puts the name's list away, so that the list checked below belongs to the phone.
        panel.closeList();
        panel.edit(Field::Tel, tel);
        // The fetched bool hides the helper of the same name, hence the leading colons.
        QVERIFY(::searched(panel));
        QCOMPARE(panel.isListShown(), searched);
        if (searched)
            QCOMPARE(panel.listPlace(), PatientPanel::ListPlace::UnderTel);
    }

    // Typing a name key by key asks the server once, after the pause, for the
    // last text. A keystroke handled while the server answers (a message box's
    // event loop can let one through) drops that answer for its own search.
    void typingSearchesOnceForTheLastText()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        f.patientWithVisit(QStringLiteral("张三"));
        f.patientWithVisit(QStringLiteral("李四"), QStringLiteral("13900005678"));
        PatientPanel panel(f.session, [&] { return f.now; });
        QStringList listed;
        // Notes the first name whenever the list changes and is shown, so a list that appeared
        // only briefly is recorded too.
        connect(&panel, &PatientPanel::listChanged, &panel, [&] {
            if (panel.isListShown())
                listed << panel.results().value(0).name;
        });
        int statements = 0;
        std::function<void()> whileAnswering;
        // The fault plan serves as a probe: it is called with the statements sent to the server,
        // counts them and lets them all pass by returning None.
        s.gateway().setCentralFaultPlan([&](const QString &) {
            ++statements;
            // The hook is emptied before it is called, so it runs once, even if the edit it makes
            // leads to further statements.
            if (whileAnswering)
                std::exchange(whileAnswering, {})();
            return DbConnection::Fault::None;
        });

        panel.edit(Field::Name, QStringLiteral("张"));
        QVERIFY(searched(panel));
        // How many statements one search takes is measured, not assumed, so the test survives a
        // change in the queries.
        const int oneSearch = statements;
        QVERIFY(oneSearch > 0);
        statements = 0;
        // Three edits within one pause. If each of them searched, the count would be three times
        // the measured one.
        panel.edit(Field::Name, QStringLiteral("李"));
        panel.edit(Field::Name, QStringLiteral("李四"));
        panel.edit(Field::Name, QStringLiteral("张三"));
        QVERIFY(panel.isSearchWaiting());
        QVERIFY(searched(panel));
        QCOMPARE(statements, oneSearch);
        // One entry is from the measuring search and one from the last text; 李四 never appeared in
        // between.
        QCOMPARE(listed, QStringList({"张三", "张三"}));

        listed.clear();
        // The name changes to 李 during the first statement of the search for 张. The answer for 张
        // is then dropped, so 李四 is the only name listed.
        whileAnswering = [&] { panel.edit(Field::Name, QStringLiteral("李")); };
        panel.edit(Field::Name, QStringLiteral("张"));
        QVERIFY(searched(panel));
        QCOMPARE(listed, QStringList{"李四"});
        QCOMPARE(panel.text(Field::Name), QStringLiteral("李"));
    }

    // A new patient is stored with a visit; the consultation is then saved into it.
    void newPatientThenSave()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        PatientPanel panel(f.session, [&] { return f.now; });
        f.listen(panel);
        // No patient is stored yet, so this save is refused with the first of the three messages
        // checked below.
        panel.saveConsultation(draft(QStringLiteral("0,12,3,1")));
        typeNewPatient(panel, QStringLiteral("王"));
        // The name has a single character and is refused; the next attempt uses a full one.
        panel.savePatient();
        typeNewPatient(panel, QStringLiteral("王小丫"));
        // enterFrom returns the field that gets the focus next. After the address there is none:
        // it saves the patient and returns nullopt.
        QCOMPARE(panel.enterFrom(Field::Name), Field::Gender);
        QCOMPARE(panel.enterFrom(Field::Tel), Field::Address);
        QCOMPARE(panel.enterFrom(Field::Address), std::nullopt); // stores the patient
        QCOMPARE(f.messages.shown, QStringList({"客户信息未保存", "姓名不正确", "个人资料保存成功"}));
        QVERIFY(!panel.hasUnsavedChanges());
        QVERIFY(panel.patId() > 0);
        QCOMPARE(f.session.patient().PatId, int(panel.patId()));
        // Storing the patient has also opened a visit. Its number is kept to check that the
        // consultation goes into this very visit.
        const QString number = f.session.visit().outpatNum;
        QCOMPARE(f.visitValue(number, "patId").toLongLong(), panel.patId());
        QCOMPARE(f.visitValue(number, "drId").toInt(), 7);

        f.messages.shown.clear();
        panel.saveConsultation(draft({}));
        // A blocking text stops the save and is shown to the user word for word.
        panel.saveConsultation(draft(QStringLiteral("0,12,3,1"), QStringLiteral("麻黄用量超过常用量")));
        records::ConsultationDraft declined = draft(QStringLiteral("0,99,3,1"));
        int asked = 0;
        // Counts the call and declines in one expression: the first call makes asked 1, and 1 == 0
        // is false.
        declined.safetyConfirmed = [&asked] { return ++asked == 0; };
        panel.saveConsultation(declined); // the user keeps the warned prescription from being saved
        QCOMPARE(asked, 1);
        // Three saves have been refused by now, and none of them may have written to the visit.
        QVERIFY(f.visitValue(number, "symIds").toString().isEmpty());
        panel.saveConsultation(draft(QStringLiteral("0,12,3,1")));
        // Four saves but three messages: the declined one says nothing, since the user made that
        // choice.
        QCOMPARE(f.messages.shown, QStringList({"病史未录入", "麻黄用量超过常用量", "处方保存成功"}));
        QCOMPARE(f.visitValue(number, "symIds").toString(), QStringLiteral("0,12,3,1"));
        QCOMPARE(f.visitValue(number, "fee").toInt(), 32); // 31.50 rounds up
        // The consultation was saved into the open visit; no second row was added.
        QCOMPARE(f.count("his_reg_a"), 1);
    }

    // "就诊" opens a further visit with the patient's next ordinal and loads the patient.
    void chosenPatientGetsTheNextVisit()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        const records::OpenedVisit first = f.patientWithVisit(QStringLiteral("张三"));
        PatientPanel panel(f.session, [&] { return f.now; });
        // The spy has to exist before the patient is chosen, or it would miss the signal.
        QSignalSpy focus(&panel, &PatientPanel::focusRequested);
        // Moves the clock on, so the two visits do not fall in the same second.
        f.now = f.now.addSecs(5);
        panel.edit(Field::Name, QStringLiteral("张"));
        QVERIFY(searched(panel));
        panel.chooseResult(0);
        QVERIFY(!panel.isListShown());
        QCOMPARE(panel.patId(), first.patId);
        QCOMPARE(panel.text(Field::Tel), QStringLiteral("13800001234"));
        // saved() gives the stored value of a field, while text() gives what the field shows now.
        QCOMPARE(panel.saved(Field::Address), QStringLiteral("城关镇1号"));
        QCOMPARE(focus.value(0).value(0).value<Field>(), Field::Gender);
        // The fixture's visit was the first, so this one counts as 2 and has a number of its own.
        QCOMPARE(f.visitValue(f.session.visit().outpatNum, "clinicTimes").toInt(), 2);
        QVERIFY(f.session.visit().outpatNum != first.outpatNum);
    }

    // A loaded patient corrected: only the changed fields, and the shown age stays.
    void loadedPatientIsCorrected()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        // The patient is stored in 2020 at the age of 40. With the clock and the visit's date
        // moved to 2025, the panel shows 40 + 5 = 45.
        f.now = QDateTime(QDate(2020, 5, 1), QTime(9, 0));
        const records::OpenedVisit visit = f.patientWithVisit(QStringLiteral("张三"));
        f.now = QDateTime(QDate(2025, 3, 7), QTime(9, 0));
        QVERIFY(s.gateway().write(Sql("UPDATE his_reg_a SET wrDate = ? WHERE outpatNum = ?", {f.now, visit.outpatNum})));
        PatientPanel panel(f.session, [&] { return f.now; });
        f.listen(panel);
        QVERIFY(panel.takeVisit(visit.outpatNum));
        QCOMPARE(panel.text(Field::Age), QStringLiteral("45"));
        panel.edit(Field::Tel, QStringLiteral("13800005678"));
        QVERIFY(panel.hasUnsavedChanges());
        // Typing the stored number again leaves nothing to save: a change is judged against the
        // stored value, not by whether the field was touched.
        panel.edit(Field::Tel, QStringLiteral("13800001234"));
        QVERIFY(!panel.hasUnsavedChanges());
        // A phone with spaces or dashes is refused, not stripped, and the next save starts from a
        // corrected field.
        panel.edit(Field::Tel, QStringLiteral("123 1 --"));
        panel.savePatient();
        panel.edit(Field::Tel, QStringLiteral("13800005678"));
        panel.savePatient();
        QCOMPARE(f.messages.shown, QStringList({"电话号码只能填写数字", "个人资料保存成功"}));
        // Read through the service, the age is still 45, so saving the new phone did not disturb
        // it.
        QCOMPARE(f.service().findByPhoneTail(QStringLiteral("5678"))->value(0).age, QStringLiteral("45"));
        // tel1 holds the last four digits of the phone as a number.
        QCOMPARE(f.count("pat", "tel1 = ?", {5678}), 1);
        QCOMPARE(f.session.visit().outpatNum, visit.outpatNum); // the visit stays open
    }

    // A visit that failed to open leaves no number behind, and no later save
    // is reported as stored for nothing.
    void saveAfterAFailedOpen()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        const records::OpenedVisit earlier = f.patientWithVisit(QStringLiteral("张三"));
        PatientPanel panel(f.session, [&] { return f.now; });
        f.listen(panel);
        // The panel first holds an open visit and is then cleared, so a number left over from it
        // would show up in the checks below.
        QVERIFY(panel.takeVisit(earlier.outpatNum));
        panel.clear();
        typeNewPatient(panel, QStringLiteral("李四"));
        // Only the insert of the visit fails; the statements that store the patient are let
        // through.
        s.gateway().setCentralFaultPlan([](const QString &statement) {
            return statement.startsWith(QLatin1String("INSERT INTO his_reg_a")) ? DbConnection::Fault::Fail : DbConnection::Fault::None;
        });
        panel.savePatient();
        // An empty plan ends the faults, so what follows runs against a working server.
        s.gateway().setCentralFaultPlan({});
        QVERIFY(!f.session.visit().isOpen());
        panel.saveConsultation(draft(QStringLiteral("0,12,3,1")));
        QCOMPARE(f.messages.shown, QStringList({"个人资料保存失败", "客户信息未保存"}));
        // Still one patient, 张三: the failed visit left no row for 李四 behind.
        QCOMPARE(f.count("pat"), 1);
        // The visit that was open before clear() did not receive the consultation either.
        QVERIFY(f.visitValue(earlier.outpatNum, "symIds").isNull());

        // A number that holds no visit of the patient is dropped; the next save opens one.
        f.messages.shown.clear();
        const records::OpenedVisit other = f.patientWithVisit(QStringLiteral("王五"), QStringLiteral("13900009999"));
        QVERIFY(panel.takeVisit(earlier.outpatNum));
        // The session is given the number of another patient's visit while the panel still holds
        // 张三.
        f.session.setVisit({other.outpatNum});
        panel.saveConsultation(draft(QStringLiteral("0,12,3,1")));
        QVERIFY(!f.session.visit().isOpen());
        // The second save finds no open visit and opens one at a new time. It belongs to 张三, and
        // the visit of 王五 stays untouched.
        f.now = f.now.addSecs(1);
        panel.saveConsultation(draft(QStringLiteral("0,12,3,1")));
        QCOMPARE(f.messages.shown, QStringList({"就诊记录不存在，保存失败", "处方保存成功"}));
        QVERIFY(f.visitValue(other.outpatNum, "symIds").isNull());
        QCOMPARE(f.visitValue(f.session.visit().outpatNum, "patId").toLongLong(), earlier.patId);
    }

    // The bar: typing searches, the list shows its rows under the field, "就诊"
    // opens the visit; Enter moves through the fields.
    void barIsDrivenByKeyboardAndMouse()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        for (const QString name : {"张三", "张三丰", "张飞"})
            f.patientWithVisit(name);
        // The panel is not connected through listen() here, because the bar passes its messages to
        // the user. It is declared before the window, so it outlives the bar that refers to it.
        PatientPanel panel(f.session, [&] { return f.now; });
        QWidget window;
        window.resize(1300, 600);
        auto *bar = new PatientBar(panel, &window);
        bar->setGeometry(0, 0, 1300, 60);
        window.show();
        window.activateWindow();
        // Focus is checked throughout this test, and a widget has it only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto *name = child<QLineEdit>(bar, QStringLiteral("edtPatName"));
        QCOMPARE(name->placeholderText(), QStringLiteral("输入姓名查询"));
        QVERIFY(child<QWidget>(bar, QStringLiteral("pnlBtnSave"))->isVisible());
        typeInto(name, QStringLiteral("张"));
        // The list is looked up in the window, not in the bar: it opens below the bar, at y = 60,
        // which is the bar's height.
        auto *list = child<QWidget>(&window, QStringLiteral("pnlLst"));
        // The list appears only after the search pause, so the check is repeated until it holds or
        // times out.
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->y(), 60);
        QCOMPARE(list->x(), name->x());
        QStringList shown;
        // The row widgets are numbered from 1. Those without a patient are hidden and therefore
        // skipped.
        for (int i = 1; i <= PatientBar::ListRows; ++i) {
            auto *row = child<TPatInfoModFra>(list, QStringLiteral("PatInfoModFra%1").arg(i));
            if (row->isVisible())
                shown << row->patient().name;
        }
        QCOMPARE(shown, QStringList({"张三", "张三丰", "张飞"}));

        // The second row is 张三丰. Its button hides the list, fills the fields, opens a visit and
        // moves the focus to the gender.
        QTest::mouseClick(child<QLabel>(child<QWidget>(list, QStringLiteral("PatInfoModFra2")), QStringLiteral("pnlBtnJZ")), Qt::LeftButton);
        QVERIFY(!list->isVisible());
        QCOMPARE(name->text(), QStringLiteral("张三丰"));
        QCOMPARE(child<QLineEdit>(bar, QStringLiteral("edtTel"))->text(), QStringLiteral("13800001234"));
        QVERIFY(child<QLineEdit>(bar, QStringLiteral("edtGender"))->hasFocus());
        QVERIFY(!child<QWidget>(bar, QStringLiteral("pnlBtnSave"))->isVisible());
        QCOMPARE(f.session.patient().name, QStringLiteral("张三丰"));
        QVERIFY(f.session.visit().isOpen());

        // Clearing, then a new patient typed field by field with Enter.
        panel.clear();
        QVERIFY(name->text().isEmpty());
        // From here on, Enter in a field has to move the focus by itself; the keyboard steps
        // follow the order name, gender, age, phone, address.
        typeInto(name, QStringLiteral("新病人"));
        QTest::keyClick(name, Qt::Key_Return);
        auto *gender = child<QLineEdit>(bar, QStringLiteral("edtGender"));
        QVERIFY(gender->hasFocus());
        typeInto(gender, QStringLiteral("女"));
        QTest::keyClick(gender, Qt::Key_Return);
        auto *age = child<QLineEdit>(bar, QStringLiteral("edtAge"));
        QVERIFY(age->hasFocus());
        QTest::keyClicks(age, QStringLiteral("41"));
        QTest::keyClick(age, Qt::Key_Return);
        auto *tel = child<QLineEdit>(bar, QStringLiteral("edtTel"));
        QVERIFY(tel->hasFocus());
        QTest::keyClicks(tel, QStringLiteral("13700001111"));
        QTest::keyClick(tel, Qt::Key_Return);
        auto *address = child<QLineEdit>(bar, QStringLiteral("edtAddress"));
        QVERIFY(address->hasFocus());
        typeInto(address, QStringLiteral("南门'--1号"));
        // Enter in the last field saves. The apostrophe in the address is refused, so the patient
        // is not stored yet.
        QTest::keyClick(address, Qt::Key_Return);
        QCOMPARE(f.messages.shown, QStringList{"地址中有符号"});
        // Committed text is added to what is there, so the field is emptied first. Dashes without
        // the apostrophe are accepted and stored unchanged.
        address->clear();
        typeInto(address, QStringLiteral("南门--1号"));
        // This time the save goes through the button, which covers the second way to store a
        // patient.
        QTest::mouseClick(child<QWidget>(bar, QStringLiteral("pnlBtnSave")), Qt::LeftButton);
        QCOMPARE(f.messages.shown.last(), QStringLiteral("个人资料保存成功"));
        QCOMPARE(f.service().findByPhoneTail(QStringLiteral("1111"))->value(0).address, QStringLiteral("南门--1号"));
    }
};

// The bar test needs real widgets, so a full application is created.
QTEST_MAIN(TestPatientPanel)
#include "tst_patientpanel.moc"
