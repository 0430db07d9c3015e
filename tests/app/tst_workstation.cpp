// The workstation's wiring of the option pages, their windows, the knowledge
// lookup and the explanation pages, over an installation of the knowledge base
// built from kb/ (embedded server).
#include "app/FormulaEditorLink.h"
#include "app/FunctionMenu.h"
#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "consult/ConsultationPresenter.h"
#include "consult/ui/TSelSymFra.h"
#include "consult/ui/TSymOptionFrm.h"
#include "data/AppSettings.h"
#include "data/IniFile.h"
#include "kb/KbPages.h"
#include "records/RecordsService.h"
#include "records/VisitList.h"
#include "records/ui/TRegListFrm.h"
#include "rx/PrescriptionOrders.h"
#include "rx/ui/TPreFrm.h"
#include "support/KnowledgeWorld.h"
#include "support/RecordingMessages.h"
#include "support/Widgets.h"
#include "widgets/TBaseFrm.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Collects the option pages that sit anywhere under the named tab. An empty list means the tab has
// no page yet, which is how the tests tell a page not made so far from one that is.
QList<TSymOptionFrm *> pagesIn(const QWidget *main, const QString &tab)
{
    return child(main, tab)->findChildren<TSymOptionFrm *>();
}

// Looks through the visible top-level windows only, so a window that was made earlier and then
// hidden gives nullptr, just like one never made. The first visible widget of that name decides
// the answer, and the cast turns it into nullptr if it is not a TBaseFrm.
TBaseFrm *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<TBaseFrm *>(w);
    }
    return nullptr;
}

// A snapshot of the visible program windows. The rights test takes one before and one after
// triggering an item and compares the two to learn what the item opened.
QList<TBaseFrm *> shownWindows()
{
    QList<TBaseFrm *> shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TBaseFrm *>(w); window && window->isVisible())
            shown << window;
    }
    return shown;
}

} // namespace

// One installation, one workstation and one message recorder serve all the tests, which Qt Test
// runs in the order they are declared. State therefore carries over: windows stay made, and
// entered findings stay until cleared. For that reason the tests that enter findings or a
// diagnosis end with presenter.clear(), the menu tests hide what they opened, and init() empties
// the recorded messages.
class TestWorkstation : public QObject
{
    Q_OBJECT

private:
    // Declared before the workstation so that it is destroyed after it, since the workstation runs
    // on this world's paths.
    std::unique_ptr<testsupport::KnowledgeWorld> m_world;
    std::unique_ptr<Workstation> m_workstation;
    // A plain owning pointer: initTestCase() creates the recorder and cleanupTestCase() deletes
    // it.
    RecordingMessages *m_messages = nullptr;

    // Usable only between initTestCase() and cleanupTestCase(), while the workstation exists.
    TMainWinFrm &main() { return m_workstation->mainWindow(); }

    // Finds the action by object name and fires it without showing the menu. findChild() searches
    // recursively, so items of the submenu such as N7 are reached the same way as N11 at the top.
    // The name has to belong to an existing action, as the result is used at once.
    void trigger(const QString &item) { main().functionMenu()->findChild<QAction *>(item)->trigger(); }

    void lookUp(const QString &text)
    {
        // setText() emits textChanged but not textEdited, and the callers read the list straight
        // afterwards without waiting. The lookup therefore has to react to textChanged and fill
        // its list before this call returns.
        child<QLineEdit>(&main(), QStringLiteral("edtS"))->setText(text);
    }

    // Enters findings as the user would, one search and one choice each. Result 0 is taken, so
    // each name must be exact enough to bring its own finding to the top. The findings add to
    // those already entered.
    void enter(const QStringList &findings)
    {
        ConsultationPresenter &presenter = m_workstation->consultation();
        for (const QString &name : findings) {
            presenter.searchFindings(name);
            presenter.chooseResult(0);
        }
    }

    // The adjustment row of the editor that answers these findings.
    QWidget *adjustmentRow(const QWidget *editor, const QString &findings)
    {
        // Rows are recognised by object name, PreAdjustFra followed by digits, and then by their
        // label, which ends in a full-width colon: "畏寒" matches the row labelled "畏寒：".
        // isVisibleTo() asks whether the row would show if the editor did, so hidden rows are
        // passed over.
        for (QWidget *row : editor->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^PreAdjustFra\\d+$")))) {
            if (row->isVisibleTo(editor) && child<QLabel>(row, QStringLiteral("lblSym"))->text() == findings + QStringLiteral("："))
                return row;
        }
        // No visible row answers these findings; callers check for this before clicking.
        return nullptr;
    }

    // Enter on the lookup's entry of that name.
    void choose(const QString &name)
    {
        auto *list = child<QListView>(&main(), QStringLiteral("lstS1"));
        // The search starts at the first row, stops at one hit and compares the whole text, so
        // "麻黄汤" is not satisfied by a longer name that merely begins with it. The list must
        // already hold the entry, from an earlier lookUp().
        const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        // The key press acts on the current entry, so the entry is made current first.
        list->setCurrentIndex(found.first());
        QTest::keyClick(list, Qt::Key_Return);
    }

private Q_SLOTS:
    // The installation reads its knowledge from the SQLite file; the session
    // learns it only when the main window first shows.
    void initTestCase()
    {
        m_world = std::make_unique<testsupport::KnowledgeWorld>(QStringLiteral("sqlite"));
        QVERIFY2(m_world->isValid(), qPrintable(m_world->error()));
        const AppPaths paths = m_world->server().paths();
        // The settings are written before the workstation is built on the same paths, because it
        // reads them from there. Written later, they could miss the start they are meant to steer.
        AppSettings settings(paths);
        settings.file().writeString(QStringLiteral("DBTYPE"), QStringLiteral("SqlLiteTag"), QStringLiteral("1"));
        settings.file().writeString(QStringLiteral("CIPHER"), QStringLiteral("Key"), testsupport::KnowledgeWorld::cipherKey());
        m_messages = new RecordingMessages;
        m_workstation = std::make_unique<Workstation>(paths);
        ClinicSession &session = m_workstation->session();
        // Still 0 although the file already says 1: building the workstation alone must not load
        // the setting. The same value is compared with 1 once the window has shown.
        QCOMPARE(session.sqlLiteTag(), 0);
        session.setLogin(m_world->session().login());
        main().show();
        auto *aiStep = child<QLabel>(&main(), QStringLiteral("lblAI"));
        // The start-up work goes on after show() returns, so the test keeps the event loop running
        // until the label has moved on from its initial text. Only then are the session's values
        // worth checking.
        QTRY_VERIFY(aiStep->text() != QStringLiteral("AI数据"));
        QCOMPARE(session.sqlLiteTag(), 1);
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'\n')));
        session.setPatient({0, QStringLiteral("王五"), QStringLiteral("男"), QStringLiteral("30")});
    }

    // Runs before each test and each data row, so the message counts below cover one test or row
    // only.
    void init() { m_messages->shown.clear(); }

    void cleanupTestCase()
    {
        // The workstation goes first, so that the recorder is still there for anything reported
        // while it shuts down.
        m_workstation.reset();
        delete m_messages;
    }

    // "问诊" is filled at start from the file the settings name; the other pages
    // are made once, on their first title click.
    void optionPagesAreMadeOnceOnTheirFirstClick()
    {
        // This page exists without any click, unlike the one under tsZhusu, which must be absent
        // until its title is clicked.
        const QList<TSymOptionFrm *> inquiry = pagesIn(&main(), QStringLiteral("tsSym"));
        QCOMPARE(inquiry.size(), 1);
        QVERIFY(inquiry.first()->model().rowCount() > 100);
        QVERIFY(pagesIn(&main(), QStringLiteral("tsZhusu")).isEmpty());

        auto *title = child(&main(), QStringLiteral("pnlTit1"));
        QTest::mouseClick(title, Qt::LeftButton);
        // The second click is the point of the check: it must show the page made by the first one
        // again, so the count below stays at 1.
        QTest::mouseClick(title, Qt::LeftButton);
        const QList<TSymOptionFrm *> chief = pagesIn(&main(), QStringLiteral("tsZhusu"));
        QCOMPARE(chief.size(), 1);
        QCOMPARE(chief.first()->className(), QStringLiteral("主诉"));
        QVERIFY(chief.first()->model().rowCount() > 10);
        QCOMPARE(child<QStackedWidget>(&main(), QStringLiteral("pg"))->currentWidget()->objectName(), QStringLiteral("tsZhusu"));
        QVERIFY(m_messages->shown.isEmpty());
    }

    // The administration items of the function menu open their windows, each
    // made once: the price window, the staff window, the clinic information
    // and the reports.
    void administrationItemsOpenTheirWindows()
    {
        trigger(QStringLiteral("N11"));
        TBaseFrm *prices = shownWindow(QStringLiteral("TSetParamFrm"));
        QVERIFY(prices);
        QCOMPARE(prices->title(), QStringLiteral("收费项目价格维护"));
        trigger(QStringLiteral("N7"));
        TBaseFrm *staff = shownWindow(QStringLiteral("TStaffFrm"));
        QVERIFY(staff);
        QCOMPARE(staff->title(), QStringLiteral("员工管理"));
        // Checked again after the staff window has opened, to show that the two windows are
        // separate and one does not take over the other's title.
        QCOMPARE(prices->title(), QStringLiteral("收费项目价格维护"));
        trigger(QStringLiteral("N11"));
        // Comparing pointers shows that the second trigger brought back the window made by the
        // first.
        QCOMPARE(shownWindow(QStringLiteral("TSetParamFrm")), prices);
        trigger(QStringLiteral("N3"));
        QVERIFY(shownWindow(QStringLiteral("TDpInfoFrm")));
        trigger(QStringLiteral("nReport"));
        QVERIFY(shownWindow(QStringLiteral("TReportFrm")));
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join(u'\n')));
        for (const char *name : {"TSetParamFrm", "TStaffFrm", "TDpInfoFrm", "TReportFrm"})
            shownWindow(QString::fromLatin1(name))->hide();
    }

    void functionMenuItemsInOrder()
    {
        // Renders each action as "name=text" in menu order, so a single comparison covers names,
        // texts and sequence. An action without text leaves nothing after the sign, as in "N17=".
        const auto names = [](const QMenu *menu) {
            QStringList items;
            for (const QAction *action : menu->actions())
                items << action->objectName() + QLatin1Char('=') + action->text();
            return items;
        };
        FunctionMenu *pm = main().functionMenu();
        const LoginState &login = m_workstation->session().login();
        // The nUser item is put together from the login, shop name and user name with a slash
        // between, so the expected text is built from the same login instead of being fixed here.
        QCOMPARE(names(pm), QStringList({"nRegList=就诊记录", "N17=", "N11=中药/针灸价格设置", "N8=", "N2=修改密码", "N5=",
                                         QStringLiteral("nUser=") + login.ShopName + QLatin1Char('/') + login.UserName, "N1=帮助", "N6=其他"}));
        // The last top-level action, N6, carries the submenu; its items are compared in the same
        // form.
        QCOMPARE(names(pm->actions().last()->menu()),
                 QStringList({"N3=医疗机构", "nUser1=就诊记录", "N9=收费", "N12=药房管理", "N7=员工管理", "nReport=报表",
                              "nBackup=备份数据", "N4="}));
        QCOMPARE(pm->findChild<QAction *>(QStringLiteral("nRegList"))->toolTip(), QStringLiteral("诊疗/理疗"));
    }

    // An item asks for one of its rights before it opens anything; the sign-up
    // account holds every right, and an item of a function not built yet says so.
    void menuItemsAskForTheirRights_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("power");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("outcome"); // the user's message, or the title of what opened
        // A rights string lists "name:flag" pairs separated by commas, where 1 grants the right
        // and 0 withholds it. This one grants two rights but neither staff nor prices, so N7 is
        // refused with it.
        const QString none = QStringLiteral("诊疗/理疗:1,药房管理:0,收费:1,理疗:0,价格维护:0,日报表:0,员工管理:0,年报表:0");
        const QString staff = QStringLiteral("诊疗/理疗:0,药房管理:0,收费:0,理疗:0,价格维护:0,日报表:0,员工管理:1,年报表:0");
        const QString prices = QStringLiteral("诊疗/理疗:0,药房管理:0,收费:0,理疗:0,价格维护:1,日报表:0,员工管理:0,年报表:0");
        const QString yearly = QStringLiteral("诊疗/理疗:0,药房管理:0,收费:0,理疗:0,价格维护:0,日报表:0,员工管理:0,年报表:1");
        QTest::newRow("staff without right") << "N7" << none << 0 << "没有权限";
        QTest::newRow("prices without right") << "N11" << staff << 0 << "没有权限";
        QTest::newRow("staff with right") << "N7" << staff << 0 << "员工管理";
        QTest::newRow("prices with right") << "N11" << prices << 0 << "收费项目价格维护";
        // Type 1 opens the window even with an empty rights string. The next row has the same
        // empty string with type 0 and is refused, so it is the type that makes the difference.
        QTest::newRow("sign-up account holds all") << "N7" << QString() << 1 << "员工管理";
        QTest::newRow("no rights string") << "N11" << QString() << 0 << "没有权限";
        // Any one accepted right is enough: the yearly report right alone opens the reports while
        // the daily one is 0. The row below has neither and is refused.
        QTest::newRow("reports with the yearly right") << "nReport" << yearly << 0 << "报表";
        QTest::newRow("reports without a report right") << "nReport" << prices << 0 << "没有权限";
        QTest::newRow("backup with the staff right") << "nBackup" << staff << 0 << "备份数据";
        QTest::newRow("backup without it") << "nBackup" << yearly << 0 << "没有权限";
        // Type 1 gets past the rights question, so the message seen here is the one about the
        // function itself.
        QTest::newRow("charging") << "N9" << QString() << 1 << "该功能尚未开放";
        QTest::newRow("pharmacy") << "N12" << QString() << 1 << "该功能尚未开放";
    }
    void menuItemsAskForTheirRights()
    {
        QFETCH(QString, item);
        QFETCH(QString, power);
        QFETCH(int, type);
        QFETCH(QString, outcome);
        ClinicSession &session = m_workstation->session();
        const LoginState before = session.login();
        // Runs however the row ends, including on a failed check. Hiding the windows matters for
        // the next row: a window still open would count as shown before and would not be noticed
        // as opened.
        const auto restore = qScopeGuard([&] {
            session.setLogin(before);
            for (TBaseFrm *window : shownWindows())
                window->hide();
        });
        // Starts from the real login and changes only the rights and the type, so the shop and
        // user stay valid.
        LoginState login = before;
        login.power = power;
        login.type = type;
        session.setLogin(login);

        QStringList opened;
        // The backup asks for its file first; the question is answered Cancel.
        QTimer::singleShot(0, this, [&opened] {
            // Queued before the trigger because a modal dialog holds up trigger() until it is
            // answered; its own event loop then runs this. For items that open no file dialog the
            // cast gives nullptr and nothing happens.
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                opened << dialog->windowTitle();
                dialog->reject();
            }
        });
        const QList<TBaseFrm *> shownBefore = shownWindows();
        trigger(item);
        for (TBaseFrm *window : shownWindows()) {
            // Only windows that were not visible before count as opened by this item.
            if (!shownBefore.contains(window))
                opened << window->title();
        }
        // Messages and opened titles together must be exactly one entry. A refused item therefore
        // may not open a window as well, and a permitted one may not also show a message.
        QCOMPARE(m_messages->shown + opened, QStringList{outcome});
    }

    void lookupListShowsAndCloses()
    {
        QWidget *panel = child(&main(), QStringLiteral("pnlS1"));
        auto *list = child<QListView>(&main(), QStringLiteral("lstS1"));
        lookUp(QStringLiteral("麻黄"));
        QVERIFY(panel->isVisible());
        QVERIFY(!list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("麻黄汤"), 1, Qt::MatchExactly).isEmpty());
        // A text found nowhere empties the list; the panel stays.
        lookUp(QStringLiteral("没有这个"));
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(panel->isVisible());
        // A click on Panel2 both hides the panel and empties the search text.
        QTest::mouseClick(child(panel, QStringLiteral("Panel2")), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QVERIFY(child<QLineEdit>(&main(), QStringLiteral("edtS"))->text().isEmpty());
    }

    // Without a web site the local pages open in the program's page window; without those the user is told.
    void explanationsOpenTheLocalPages()
    {
        lookUp(QStringLiteral("麻黄汤"));
        choose(QStringLiteral("麻黄汤"));
        // No pages have been written yet, so the choice ends in a message and no page window.
        QCOMPARE(m_messages->shown, QStringList{QStringLiteral("该功能尚未开放")});
        QVERIFY(!shownWindow(QStringLiteral("TKnowledgePageFrm")));

        QString error;
        // The pages are written while the workstation is running, and the next choice must find
        // them without a restart. The lookup list still holds its entry, so no new search is
        // needed.
        QVERIFY2(kb::writePages(kb::renderPages(m_world->model()), m_world->server().paths().knowledgePagesDir(), &error), qPrintable(error));
        choose(QStringLiteral("麻黄汤"));
        TBaseFrm *pageWindow = shownWindow(QStringLiteral("TKnowledgePageFrm"));
        QVERIFY(pageWindow);
        QCOMPARE(pageWindow->title(), QStringLiteral("麻黄汤 - 方剂"));

        main().functionMenu()->findChild<QAction *>(QStringLiteral("N1"))->trigger();
        // The same window object is asked again: the help page replaces the formula page instead
        // of opening a second window.
        QCOMPARE(pageWindow->title(), QStringLiteral("使用帮助 - 智能辨证"));

        // A syndrome card's help image.
        ConsultationPresenter &presenter = m_workstation->consultation();
        for (const QString &name : {QStringLiteral("恶寒重发热轻"), QStringLiteral("无汗"), QStringLiteral("苔薄白"), QStringLiteral("脉浮紧")}) {
            presenter.searchFindings(name);
            presenter.chooseResult(0);
        }
        // Guards the call to first() below; the four findings have to yield at least one card.
        QVERIFY(!presenter.result().cards.isEmpty());
        QTest::mouseClick(child(child(&main(), QStringLiteral("Syn1")), QStringLiteral("imgHelp")), Qt::LeftButton);
        QCOMPARE(pageWindow->title(), presenter.result().cards.first().name + QStringLiteral(" - 证候"));
        // The single message is the one from before the pages existed, so none of the later
        // explanations added another.
        QCOMPARE(m_messages->shown.size(), 1);
        presenter.clear();
    }

    // The follow-up image of an entered finding opens the follow-up window.
    void enteredFindingOpensItsFollowUps()
    {
        ConsultationPresenter &presenter = m_workstation->consultation();
        presenter.searchFindings(QStringLiteral("发热"));
        presenter.chooseResult(0);
        // Takes the first chip it meets, so "发热" has to be the only finding entered; this relies
        // on the test before having cleared its own.
        TSelSymFra *chip = child(&main(), QStringLiteral("pnlSym"))->findChild<TSelSymFra *>();
        QVERIFY(chip);
        QWidget *image = chip->findChild<QWidget *>(QStringLiteral("imgAdd"));
        QTRY_VERIFY(image->isVisible());
        // The order counts: the pointer enters imgAdd first, and the click then goes to imgAdd1.
        pointerEnters(image);
        QTest::mouseClick(chip->findChild<QWidget *>(QStringLiteral("imgAdd1")), Qt::LeftButton);
        TBaseFrm *followUps = shownWindow(QStringLiteral("HintOptionFrm"));
        QVERIFY(followUps);
        QCOMPARE(followUps->title(), QStringLiteral("【发热】问诊提示"));
        presenter.clear();
    }

    // A card's formula opens the editor with the adjustments the findings meet;
    // two of them bring an incompatible pair, shown before anything is applied;
    // "应用本方" fills the first pad and files the syndrome under the diagnoses.
    void cardFormulaGoesThroughTheEditor()
    {
        ConsultationPresenter &presenter = m_workstation->consultation();
        enter({QStringLiteral("胃脘冷痛"), QStringLiteral("腹痛喜温喜按"), QStringLiteral("呕吐清水"), QStringLiteral("畏寒")});
        const QList<SyndromeCard> &cards = presenter.result().cards;
        const auto card = std::find_if(cards.begin(), cards.end(), [](const SyndromeCard &c) { return c.name == u"脾胃虚寒证"; });
        QVERIFY(card != cards.end());
        // Kept for the check near the end, where the syndrome is looked up among the diagnoses by
        // this id.
        const int synId = card->id;
        presenter.openCardFormula(int(card - cards.begin()), 1);
        TPreFrm *editor = m_workstation->formulas().window();
        QVERIFY(editor && editor->isVisible());
        // The tab text gives the formula's name, its number of herbs and their total weight in
        // grams.
        QCOMPARE(child<QLabel>(editor, QStringLiteral("tabPre1"))->text(), QStringLiteral("理中丸(4味/33克)"));

        QWidget *vomiting = adjustmentRow(editor, QStringLiteral("呕吐清水"));
        QWidget *cold = adjustmentRow(editor, QStringLiteral("畏寒"));
        QVERIFY(vomiting && cold);
        auto *hint = child<QLabel>(editor, QStringLiteral("lblHint"));
        QVERIFY(!hint->isVisibleTo(editor));
        QTest::mouseClick(child(vomiting, QStringLiteral("pnlAdd")), Qt::LeftButton);
        QTest::mouseClick(child(cold, QStringLiteral("pnlAdd")), Qt::LeftButton);
        // Once applied, the row's button reads "取消", and another click on it withdraws the
        // adjustment, as is done below.
        QCOMPARE(child<QLabel>(cold, QStringLiteral("pnlAdd"))->text(), QStringLiteral("取消"));
        // Both adjustments together take the formula from 4 herbs and 33 g to 7 herbs and 54 g.
        QCOMPARE(child<QLabel>(editor, QStringLiteral("tabPre1"))->text(), QStringLiteral("理中丸(7味/54克)"));
        QVERIFY(hint->isVisibleTo(editor));
        QVERIFY2(hint->text().contains(QStringLiteral("十八反")), qPrintable(hint->text()));
        QTest::mouseClick(child(vomiting, QStringLiteral("pnlAdd")), Qt::LeftButton);
        // With the vomiting row withdrawn one half of the incompatible pair is gone, so the hint
        // has to disappear by itself.
        QVERIFY(!hint->isVisibleTo(editor));

        QTest::mouseClick(child(editor, QStringLiteral("pnlSave")), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        // Only the adjustment for "畏寒" is still applied: the 4 herbs of the formula plus 1. With
        // both it would have been 7, so this also shows that the withdrawn one does not reach the
        // pad.
        QCOMPARE(m_workstation->orders().pad(1).itemCount(), 5);
        QCOMPARE(m_workstation->orders().pad(1).usage().days, QStringLiteral("6"));
        QVERIFY(presenter.findings().contains(analysis::Area::Diagnosis, QString::number(synId), QStringLiteral("10")));
        QCOMPARE(main().currentOrderPage(), TMainWinFrm::OrderPage::FirstPad);
        QVERIFY(m_messages->shown.isEmpty());
        presenter.clear();
    }

    // A syndrome chip opens its reference formulas; "与方剂甲合方" adds a
    // formula to what the first pad holds, whose doses stay.
    void syndromeChipOpensItsReferenceFormulas()
    {
        ConsultationPresenter &presenter = m_workstation->consultation();
        const QString synId = m_world->syndromeId(QStringLiteral("风寒束表证"));
        QVERIFY(presenter.addDiagnosis(QStringLiteral("10"), synId, QStringLiteral("风寒束表证")));
        PrescriptionPad &pad = m_workstation->orders().pad(1);
        // The pad must hold nothing else at this point, as the end of the test expects this herb
        // in row 0. Its dose of 20 is what the merge must leave alone.
        pad.addHerbs({{m_world->herbId(QStringLiteral("防风")), QStringLiteral("防风"), QStringLiteral("20"), QStringLiteral("g")}});
        // Area, id and "10" must be the same as those the diagnosis was filed with, or the click
        // would not refer to this chip.
        presenter.clickFinding(analysis::Area::Diagnosis, synId, QStringLiteral("10"));
        TPreFrm *editor = m_workstation->formulas().window();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(child<QLabel>(editor, QStringLiteral("pnlTitle"))->text(), QStringLiteral("风寒束表证 方剂"));
        QCOMPARE(child<QLabel>(editor, QStringLiteral("lblPre1"))->text(), QStringLiteral("麻黄汤"));
        // The editor opens on the first reference formula; clicking the second label switches to
        // that one before the merge.
        QTest::mouseClick(child(editor, QStringLiteral("lblPre2")), Qt::LeftButton);
        QCOMPARE(child<QLabel>(editor, QStringLiteral("tabPre1"))->text(), QStringLiteral("荆防败毒散(11味/84克)"));
        QVERIFY(child(editor, QStringLiteral("pnlHF"))->isVisibleTo(editor));
        QTest::mouseClick(child(editor, QStringLiteral("pnlHF")), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        // The formula has 11 herbs and the pad already held one. A total of 11, not 12, shows that
        // "防风" was matched with the existing row instead of being added twice.
        QCOMPARE(pad.itemCount(), 11);
        QCOMPARE(pad.row(0).dose, QStringLiteral("20"));
        presenter.clear();
    }

    // Every way from the visit list into a visit keeps the doctor rule: another
    // doctor's visit of today is refused with a message on the row's button,
    // its ordinal and its records link; the user's own visit is taken over.
    void visitListKeepsTheDoctorRuleOnEveryPath()
    {
        using Column = records::VisitListModel::Column;
        ClinicSession &session = m_workstation->session();
        const qint64 shop = session.login().ShopId.toLongLong();
        const qint64 user = session.login().UserId.toLongLong();
        // Works on the session's own database and cipher, so the visits it opens can be read by
        // the workstation's list.
        records::RecordsService desk(session.db(), session.cipher(), {shop, user});
        const auto patient = [](const char *name, const char *tel) {
            // The check's result is dereferenced directly, so the sample data has to pass it.
            return *records::checkPatient({QString::fromUtf8(name), QStringLiteral("女"), QStringLiteral("30"), QString::fromUtf8(tel), {}});
        };
        // Adding 98 to the user's id gives a different doctor, which makes this visit somebody
        // else's; the next one carries the user's own id.
        const Result<records::OpenedVisit> others = desk.openVisit({0, patient("赵六", "13700004321"), user + 98});
        const Result<records::OpenedVisit> mine = desk.openVisit({0, patient("钱七", "13700008765"), user});
        QVERIFY(others && mine);
        const OpenVisit before = session.visit();

        // Opened only after both visits exist, so that its rows include them.
        TRegListFrm &list = m_workstation->openVisitList();
        auto *grid = child<QTableView>(&list, QStringLiteral("sb"));
        const QModelIndexList found = grid->model()->match(grid->model()->index(0, Column::Name), Qt::DisplayRole, QStringLiteral("赵六"));
        // match() stops at the first hit by default, so a size of 1 means that the patient was
        // found, not that the name occurs once.
        QCOMPARE(found.size(), 1);
        for (const Column column : {Column::Action, Column::Ordinal, Column::Records}) {
            const QModelIndex cell = grid->model()->index(found.first().row(), column);
            // The mouse events go to the viewport because visualRect() gives the cell's place in
            // viewport coordinates.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        }
        // Three clicks, three refusals: one message for each of the columns tried.
        QCOMPARE(m_messages->shown, QStringList(3, QStringLiteral("这是其他医生的就诊，不能接诊")));
        // A refusal must leave no trace: the session keeps its visit, the list stays open and no
        // records window appears.
        QCOMPARE(session.visit(), before);
        QVERIFY(list.isVisible());
        QVERIFY(!shownWindow(QStringLiteral("TPatMedFrm")));

        const QModelIndex own = grid->model()->match(grid->model()->index(0, Column::Name), Qt::DisplayRole, QStringLiteral("钱七")).first();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(own.siblingAtColumn(Column::Ordinal)).center());
        // The click on the ordinal took over the user's own visit, as its number is now the
        // session's.
        QCOMPARE(session.visit().outpatNum, mine->outpatNum);
        TBaseFrm *records = shownWindow(QStringLiteral("TPatMedFrm"));
        QVERIFY(records);
        QVERIFY(child<QPlainTextEdit>(records, QStringLiteral("edtMed"))->toPlainText().startsWith(QStringLiteral("姓名：钱七")));
        records->close();
        // The button takes the same visit but closes the list, whereas the list had to be still
        // open after the ordinal for this click to land.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(own.siblingAtColumn(Column::Action)).center());
        QVERIFY(!list.isVisible());
        // Still the three refusals from before, so neither way into the user's own visit was
        // refused.
        QCOMPARE(m_messages->shown.size(), 3);
    }
};

// Creates a full QApplication, which the windows and mouse events of these tests need.
QTEST_MAIN(TestWorkstation)
#include "tst_workstation.moc"
