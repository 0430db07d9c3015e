// The administration windows over a scratch clinic: the price window, its
// saves reaching the running price catalogue and no page of another right,
// the new-item dialog, the staff window, the reports and the clinic
// information window.
#include "AdminFixture.h"

#include "admin/HerbPriceModel.h"
#include "admin/ui/TAddGoodsFrm.h"
#include "admin/ui/TDpInfoFrm.h"
#include "admin/ui/TReportFrm.h"
#include "admin/ui/TSetParamFrm.h"
#include "admin/ui/TStaffFrm.h"
#include "session/ClinicSession.h"
#include "session/Rights.h"
#include "support/RecordingMessages.h"
#include "support/Widgets.h"
#include "widgets/ClickLabel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// Encodes a one-coloured picture in memory. PNG is lossless and the image has no alpha channel, so
// a pixel read back from the window can be compared with the fill colour exactly.
QByteArray png(const QColor &colour)
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes through the pointer into bytes, which therefore has to be declared first
    // and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Texts come in tab order, so comparing the whole list checks the order of the pages and also that
// no further page exists.
QStringList tabs(const QTabWidget *pg)
{
    QStringList texts;
    for (int i = 0; i < pg->count(); ++i)
        texts << pg->tabText(i);
    return texts;
}

// Emits the label's signal directly instead of sending a mouse event. The connected slot runs
// before this returns, whether or not the label is visible, so callers can check messages on the
// next line.
void click(QWidget *window, const QString &button)
{
    Q_EMIT child<ClickLabel>(window, button)->clicked();
}

} // namespace

class TestAdminWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    // Saved prices reach the catalogue the pads price from at once; a refused
    // price shows its message and changes nothing.
    void priceWindowSavesIntoTheCatalogue()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        // Stored before the window is built. The list has one usable width and one that is no
        // number: column 0 is expected at 50, and column 1 at 100 in place of "abc".
        AppSettings(s.paths()).setColumnWidths(QStringLiteral("SetParamHerbLst"), QStringLiteral("50,abc"));
        RecordingMessages messages;
        auto clinic = f.session();
        QVERIFY(clinic->reloadPrices());
        TSetParamFrm window(*clinic);
        window.open();
        window.show();
        QCOMPARE(window.title(), QStringLiteral("收费项目价格维护"));
        QCOMPARE(tabs(child<QTabWidget>(&window, "pg")), (QStringList{"中药价格维护", "针灸价格维护"}));
        QTableView *grid = window.herbGrid();
        QCOMPARE(grid->columnWidth(0), 50);
        QCOMPARE(grid->columnWidth(1), 100);
        // The seed gives clinic 1 four items, one of them with flag 0, and clinic 2 one more.
        // Three rows mean that both the unused item and the other clinic's item are left out.
        QCOMPARE(grid->model()->rowCount(), 3);

        QAbstractItemModel *herbs = grid->model();
        // The model accepts the text; the limit is applied only when the page is saved. A check
        // inside setData would make this line fail.
        QVERIFY(herbs->setData(herbs->index(0, HerbPriceModel::Price), "1000.01"));
        click(&window, "pnlSaveherb");
        // Taking each message out as it is checked leaves the list empty, so the comparison at the
        // end of the test catches any message that was not expected.
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("药品价格太大"));
        QVERIFY(herbs->setData(herbs->index(0, HerbPriceModel::Price), "12.5"));
        click(&window, "pnlSaveherb");
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("保存成功"));
        // 12.5 is 1250 fen. The prices are not reloaded in between, so the save itself has to
        // update the session's catalogue.
        QCOMPARE(clinic->prices().GetHerbPriceById("11", "1"), Money::fromFen(1250));

        // "删除" on the current row empties it; the item leaves the catalogue.
        grid->setCurrentIndex(herbs->index(1, 1));
        // The action works on the current row, hence the index set just before. No click on the
        // save label follows: the deletion alone has to take the item out of the catalogue.
        window.findChild<QAction *>(QStringLiteral("N3"))->trigger();
        QCOMPARE(herbs->index(1, HerbPriceModel::Name).data().toString(), QString());
        QVERIFY(!clinic->prices().herb("12"));

        // One therapy price typed in any row is every row's price.
        child<QTabWidget>(&window, "pg")->setCurrentIndex(1);
        QAbstractItemModel *therapy = child<QTableView>(&window, "sgOpe")->model();
        QCOMPARE(therapy->rowCount(), 2);
        // Written in row 1 and read back from row 0, which shows that the price is shared and not
        // just kept in the edited cell. The valid price below goes in through the other row.
        QVERIFY(therapy->setData(therapy->index(1, 2), "101"));
        QCOMPARE(therapy->index(0, 2).data().toString(), QStringLiteral("101"));
        click(&window, "pnlSaveOpe");
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("价格太大"));
        QVERIFY(therapy->setData(therapy->index(0, 2), "45"));
        click(&window, "pnlSaveOpe");
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("保存成功"));
        // Only one cell was edited, yet both therapy items of clinic 1 must be stored at 45. The
        // filter on shopId keeps clinic 2's item out of the count.
        QCOMPARE(f.value("SELECT count(*) FROM ope_shop WHERE shopId = 1 AND price = 45").toInt(), 2);
        QCOMPARE(messages.shown, QStringList());
    }

    // An account holding only 价格维护 opens the price window: neither Ctrl+Tab
    // nor the wheel on the tab bar reaches a page of another right.
    void priceWindowReachesNoStaffPage()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        RecordingMessages messages;
        auto clinic = f.session();
        // Starts from the full login and narrows it. The type has to become 0 as well, since the
        // fixture's account of type 1 holds every right whatever its power text says. This is done
        // before the window is built from the session.
        LoginState prices = clinic->login();
        prices.type = 0;
        prices.power = rights::format({rights::PriceMaintenance});
        clinic->setLogin(prices);
        TSetParamFrm window(*clinic);
        window.open();
        window.show();
        auto *pages = child<QTabWidget>(&window, "pg");
        QStringList reached;
        // Records the page after every single input, so a page that is only passed through is
        // caught too, not just the one shown at the end.
        const auto note = [&] { reached << pages->tabText(pages->currentIndex()); };
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
            note();
            // Qt reports Shift+Tab as the separate key Backtab, so going backwards needs that key
            // together with both modifiers.
            QTest::keyClick(pages, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            note();
        }
        QTabBar *tabs = pages->tabBar();
        // 120 is one notch of a common mouse wheel. Three notches each way are more than the two
        // pages need, so the wheel is also turned past both ends of the tab bar.
        for (const int delta : {-120, -120, -120, 120, 120, 120}) {
            const QPointF at = tabs->rect().center();
            QWheelEvent wheel(at, tabs->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &wheel);
            note();
        }
        // Only the set of pages matters, so repeats go and the order is made fixed. Both price
        // pages must be in it: input that did nothing would leave a single page and fail the
        // comparison.
        reached.removeDuplicates();
        reached.sort();
        QCOMPARE(reached, (QStringList{"中药价格维护", "针灸价格维护"}));
        // findChild also finds hidden widgets, so these checks require that the staff page was
        // never created, not merely that it is out of sight.
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("tsPower")));
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("sgUser")));
    }

    // Follows one item through the dialog: a refused price, a successful save that prices the item
    // in the running session, and a second save of the same item that is refused as a duplicate.
    void newItemIsPricedAtOnce()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        RecordingMessages messages;
        auto clinic = f.session();
        TSetParamFrm window(*clinic);
        window.open();
        click(&window, "pnlAdd");
        auto *dialog = window.findChild<TAddGoodsFrm *>();
        QVERIFY(dialog && dialog->isVisible());
        child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("当归（酒）"));
        child<QLineEdit>(dialog, "edtPrice")->setText(QStringLiteral("inf"));
        dialog->pnl14Click();
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("药品价格只能填写数字"));
        // The refused save has already rewritten the name field: the opening full-width bracket is
        // now an ASCII one, while the closing bracket stays as typed.
        QCOMPARE(child<QLineEdit>(dialog, "edtName")->text(), QStringLiteral("当归(酒）"));
        child<QLineEdit>(dialog, "edtPrice")->setText(QStringLiteral("1.20"));
        child<QComboBox>(dialog, "cbbSaleUint")->setCurrentText(QStringLiteral("袋"));
        dialog->pnl14Click();
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("保存成功"));
        // The highest Id seeded for clinic 1 is 14, so the new item is looked up as 15. This test
        // never loads the prices itself, so the entry must come from the save.
        QCOMPARE(clinic->prices().GetHerbPriceById("15", "1"), Money::fromFen(120));
        QCOMPARE(clinic->prices().herb("15")->bigUnit, QStringLiteral("袋"));
        dialog->pnl14Click();
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("该物品已存在"));
    }

    // The staff window: saving a new account, a phone of another clinic
    // refused, a chosen account filled into the fields with its rights and
    // commission.
    void staffWindowEditsAccounts()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        RecordingMessages messages;
        auto clinic = f.session();
        TStaffFrm window(*clinic);
        window.open();
        window.show();
        QCOMPARE(window.title(), QStringLiteral("员工管理"));
        // The staff window stands alone, without the tabbed pages of the price window.
        QVERIFY(!window.findChild<QTabWidget *>());

        child<QLineEdit>(&window, "edtName1")->setText(QStringLiteral("李医生"));
        // This phone belongs to an account of clinic 2. Clinic 1 has no such account, so the
        // refusal below shows that phones must be unique across clinics.
        child<QLineEdit>(&window, "edtTel1")->setText(AdminFixture::OtherClinicPhone);
        child<QLineEdit>(&window, "edtPwd1")->setText(QStringLiteral("123456"));
        child<QCheckBox>(&window, "chkPower1")->setChecked(true);
        child<QCheckBox>(&window, "chkPower6")->setChecked(true);
        auto *per = child<QTableWidget>(&window, "sgPer");
        per->setItem(0, 0, new QTableWidgetItem("0"));
        per->setItem(0, 1, new QTableWidgetItem("1000"));
        per->setItem(0, 2, new QTableWidgetItem("10"));
        window.pnl1Click();
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("该手机号已注册"));
        // Only the phone is replaced. The name, password, rights and commission row typed before
        // the refusal must still be there for the second save.
        child<QLineEdit>(&window, "edtTel1")->setText(QStringLiteral("13900000001"));
        window.pnl1Click();
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("保存成功"));
        // The seed has no account row for clinic 1, so the one just saved is the first in the
        // list.
        QCOMPARE(child<QTableView>(&window, "sgUser")->model()->index(0, 0).data().toString(), QStringLiteral("李医生"));
        QVERIFY(f.value("SELECT power FROM [user] WHERE userid = '13900000001'").toString().startsWith("诊疗/理疗:1,药房管理:0"));

        window.pnl21Click();
        QCOMPARE(child<QLineEdit>(&window, "edtName1")->text(), QString());
        QVERIFY(child<QCheckBox>(&window, "chkPower6")->isChecked());
        // Clearing the box makes the later check meaningful: it can only be ticked again if
        // choosing the account loads its stored rights.
        child<QCheckBox>(&window, "chkPower1")->setChecked(false);
        auto *list = child<QTableView>(&window, "sgUser");
        // Item views take mouse input on their viewport, so the click goes there, at the centre of
        // the cell in viewport coordinates. The window was shown first so that the cells have a
        // place.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
        QCOMPARE(child<QLineEdit>(&window, "edtTel1")->text(), QStringLiteral("13900000001"));
        QCOMPARE(child<QLineEdit>(&window, "edtPwd1")->text(), QStringLiteral("123456"));
        QVERIFY(child<QCheckBox>(&window, "chkPower1")->isChecked());
        QVERIFY(child<QCheckBox>(&window, "chkPower6")->isChecked());
        QVERIFY(!child<QCheckBox>(&window, "chkPower7")->isChecked());
        QCOMPARE(per->item(0, 2)->text(), QStringLiteral("10"));
    }

    // The window offers the reports the user's rights allow; the report shown
    // is printed into a PDF file.
    void reportWindowFollowsRights()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        // Dated today because the test picks no date in the window: the report that opens must
        // already include this visit.
        QVERIFY(s.gateway().write(Sql("INSERT INTO his_reg_a (outpatNum,shopId,patId,drId,clinicTimes,fee,wrDate) VALUES ('V1',1,1,0,1,25,?)",
                                      {QDateTime(QDate::currentDate(), QTime(9, 0))})));
        RecordingMessages messages;
        auto clinic = f.session();
        LoginState daily = clinic->login();
        daily.type = 0;
        daily.power = rights::format({rights::DailyReport});
        clinic->setLogin(daily);
        TReportFrm window(*clinic);
        window.open();
        auto *kind = child<QComboBox>(&window, "cbbKind");
        QCOMPARE(kind->count(), 1);
        QCOMPARE(kind->itemText(0), QStringLiteral("日报表"));
        const QAbstractItemModel *lines = child<QTableView>(&window, "sgReport")->model();
        // One line for the visit and one for the total. With a single fee of 25, the total line
        // has to show 25.00.
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->index(1, 0).data().toString(), QStringLiteral("合计"));
        QCOMPARE(lines->index(1, 4).data().toString(), QStringLiteral("25.00"));

        QTemporaryDir dir;
        QVERIFY(window.savePdf(dir.filePath("daily.pdf")));
        QFile pdf(dir.filePath("daily.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // The target folder does not exist, so saving returns false. The single message expected
        // next also shows that the successful save before it was silent.
        QVERIFY(!window.savePdf(dir.filePath("no/such/folder/daily.pdf")));
        QCOMPARE(messages.shown, QStringList{"保存失败"});
    }

    // The record fills the read-only edits; the licence picture replaces the
    // placeholder only when it reads, and "读取失败" keeps what was shown.
    void clinicInformation()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        RecordingMessages messages;
        auto clinic = f.session();
        TDpInfoFrm window(*clinic);
        window.loadClinic();
        QCOMPARE(child<QLineEdit>(&window, "edtName")->text(), QStringLiteral("澄砚堂"));
        QCOMPARE(child<QLineEdit>(&window, "edtContactName")->text(), QStringLiteral("张医生"));
        QVERIFY(child<QLineEdit>(&window, "edtAddress")->isReadOnly());
        auto *picture = child<QLabel>(&window, "imgBusinessLicense");
        // A pixmap's cache key changes when its content is replaced, so an equal key later means
        // the placeholder was left in place, with no need to compare pixels.
        const qint64 placeholder = picture->pixmap().cacheKey();

        window.pnl19Click(); // no stored picture
        QCOMPARE(picture->pixmap().cacheKey(), placeholder);
        // Deletes before inserting, so exactly one picture is stored whenever the window reads it.
        auto store = [&](const QByteArray &bytes) {
            QVERIFY(s.gateway().write(Sql("DELETE FROM img.img_bs")));
            QVERIFY(s.gateway().write(Sql("INSERT INTO img.img_bs (shopid, img) VALUES (1, ?)", {bytes})));
        };
        // Neither this nor the 500 bytes stored further down is a picture, but they end
        // differently: 100 bytes leave the placeholder without a message, while 500 bytes are
        // reported as a failed read.
        store(QByteArray(100, 'x'));
        window.pnl19Click();
        QCOMPARE(picture->pixmap().cacheKey(), placeholder);
        QCOMPARE(messages.shown, QStringList());
        store(png(Qt::red));
        window.pnl19Click();
        QCOMPARE(picture->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
        store(QByteArray(500, 'x'));
        window.pnl19Click();
        QCOMPARE(messages.shown, QStringList{"读取失败"});
        // The red picture is still shown after the failed read, so a failure neither clears the
        // label nor brings the placeholder back.
        QCOMPARE(picture->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(TestAdminWindows)
#include "tst_adminwindows.moc"
