// The frame of the workstation: message box, dialog base, main window chrome,
// function menu, start-up loading, size toggle, wheel routing.
#include "app/FunctionMenu.h"
#include "app/StartupLoadPanel.h"
#include "app/TMainWinFrm.h"
#include "data/AppSettings.h"
#include "MainWindowFixture.h"
#include "session/Rights.h"
#include "support/RecordingMessages.h"
#include "support/Widgets.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"
#include "widgets/MsgBoxService.h"
#include "widgets/TBaseFrm.h"
#include "widgets/TMsgBoxFrm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// A loader that answers from a script and counts its runs.
struct ScriptedLoader
{
    // An empty list makes each run return false, because the lookup then falls back to an empty
    // string that matches neither word.
    QList<QString> outcomes; // "ok", "fail" or "throw", one per run; the last repeats
    int runs = 0;
    StartupLoader loader()
    {
        // The returned function holds a pointer to this struct and not a copy, so the struct must
        // stay in place for as long as the window may call it.
        return [this] {
            // The index stops at the last entry. With {"fail", "fail", "ok"} runs 0 and 1 give
            // "fail", run 2 gives "ok", and so does every later one.
            const QString outcome = outcomes.value(qMin(runs, int(outcomes.size()) - 1));
            // Counted before the outcome is acted on, so a run that throws is counted too.
            ++runs;
            if (outcome == QLatin1String("throw"))
                throw std::runtime_error("unreadable");
            return outcome == QLatin1String("ok");
        };
    }
};

// With no position given, QTest clicks the middle of the widget. Press and release are delivered
// before the call returns, so callers can check the result on the next line.
void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the slot of the same name. Tests build their own window, but they share one
// temporary directory, so a settings file written by one test is still there for the next.
class TestShellFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The cast holds because QTEST_MAIN creates a QApplication in a widgets test. The colours
    // compared further down are those of this look, so it is applied once before any test runs.
    void initTestCase() { look::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }
    // Runs before every test function and again before every data row. mkpath also succeeds when
    // the directory already exists, so repeating it does no harm.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("db"));
    }

    void defaultServiceNeverBlocks()
    {
        // With no service installed nothing waits for a box: messages are logged
        // and questions answered Cancel. A box that did open is closed and counted.
        int boxes = 0;
        // A modal box runs its own event loop, and this timer would fire inside it. The box would
        // then be closed and counted, and the test would fail at the final comparison and not
        // hang.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                ++boxes;
                box->close();
            }
        });
        watch.start(50);
        // The expectation has to be set before the call that logs. It also works as a check: Qt
        // Test fails the function if no matching warning arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("message:.*缺少loc.mdb文件")));
        ShowMessage(QStringLiteral("缺少loc.mdb文件，请与服务商联系"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("message:.*联系人没有填写")));
        messages::service().showStandardMessage(QStringLiteral("联系人没有填写"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cancel:.*版本升级提示")));
        QVERIFY(!messages::service().confirm(QStringLiteral("版本升级提示"), QStringLiteral("有新版是否更新")));
        QCOMPARE(boxes, 0);
    }

    void messageBoxWorksWithoutMainWindow()
    {
        // The workstation's service: the program's own box, modal, closed by "确定".
        MsgBoxService service;
        messages::install(&service);
        // Declared after the service, so it is destroyed first and the pointer is withdrawn while
        // the service still exists. It also covers the early return that a failing QVERIFY makes.
        const auto uninstall = qScopeGuard([] { messages::install(nullptr); });
        QString shownText, title;
        // ShowMessage blocks until the box is closed, so the answer is queued beforehand and runs
        // in the box's own event loop. A failing QVERIFY in here leaves just the lambda, which is
        // why text and title are copied out and compared afterwards.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<TMsgBoxFrm *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownText = box->message();
            title = box->findChild<QLabel *>(QStringLiteral("pnlBaseTop"))->text();
            QCOMPARE(box->size(), QSize(435, 234));
            // This click ends the modal loop and lets the ShowMessage call below return.
            click(box->findChild<ClickLabel *>(QStringLiteral("pnlViewMore")));
        });
        ShowMessage(QStringLiteral("缺少loc.mdb文件，请与服务商联系"));
        QCOMPARE(shownText, QStringLiteral("缺少loc.mdb文件，请与服务商联系"));
        QCOMPARE(title, QStringLiteral("提示"));
        QVERIFY(!QApplication::activeModalWidget());

        // The box is kept: the second message reuses it and its close image closes it.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<TMsgBoxFrm *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownText = box->message();
            click(box->findChild<ClickLabel *>(QStringLiteral("imgClose")));
        });
        ShowMessage(QStringLiteral("第二条"));
        QCOMPARE(shownText, QStringLiteral("第二条"));
        QVERIFY(!QApplication::activeModalWidget());

        // Enter and Space answer it as a default button would.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            // The key is sent to the box itself and not to a child, so the box has to handle it
            // whichever child has the focus.
            QTimer::singleShot(0, this, [key] { QTest::keyClick(QApplication::activeModalWidget(), key); });
            ShowMessage(QStringLiteral("第三条"));
            QVERIFY(!QApplication::activeModalWidget());
        }
    }

    // Each row pairs a key with the answer confirm() must return for it: Enter and Space accept,
    // Esc declines.
    void standardBoxesReadableInChinese_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter") << Qt::Key_Return << true;
        QTest::newRow("Space") << Qt::Key_Space << true;
        QTest::newRow("Esc") << Qt::Key_Escape << false;
    }

    void standardBoxesReadableInChinese()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, answer);
        // Over a window of the program, whose labels take its light text.
        QWidget owner;
        look::setRole(&owner, look::Role::WorkArea);
        owner.show();
        QApplication::setActiveWindow(&owner);
        // Activation is reported by the window system and may come later than the request, so the
        // test waits until the owner really is the active window before it asks the question.
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        MsgBoxService service;
        messages::install(&service);
        const auto uninstall = qScopeGuard([] { messages::install(nullptr); });
        QStringList buttons;
        int contrast = 0;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            // The texts are collected in the order the box returns its buttons, and the comparison
            // below includes that order.
            for (const QAbstractButton *button : box->buttons())
                buttons << button->text();
            // qt_msgbox_label is the object name QMessageBox gives to the label with its text.
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            // Lightness runs from 0 to 255, so the difference measures how well the text stands
            // out. Black on white gives 255, while light text of 230 on a background of 240 gives
            // 10 and would miss the required 120.
            contrast = qAbs(label->palette().color(label->foregroundRole()).lightness()
                            - box->palette().color(box->backgroundRole()).lightness());
            QVERIFY(box->focusWidget());
            // Sent to the child that has the focus, as a real key press would be. A key which that
            // child ignores travels up to the box.
            QTest::keyClick(box->focusWidget(), key);
        });
        QCOMPARE(messages::service().confirm(QStringLiteral("版本升级提示"), QStringLiteral("有新版是否更新")), answer);
        QCOMPARE(buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
        QVERIFY2(contrast > 120, qPrintable(QString::number(contrast)));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Follows the notice through one cycle: hidden at first, shown with its text by SetPBS with 0,
    // hidden again by SetPBS with 1. The dialog is shown beforehand because isVisible() is false
    // for every child of a hidden window.
    void dialogBaseNoticePanel()
    {
        TBaseFrm dialog;
        dialog.setTitle(QStringLiteral("中医馆注册"));
        dialog.resize(500, 300);
        dialog.show();
        auto *notice = child<QLabel>(&dialog, QStringLiteral("pnlPBM"));
        QVERIFY(!notice->isVisible());
        dialog.SetPBS(QStringLiteral("正在保存"), 0);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("正在保存"));
        dialog.SetPBS({}, 1);
        QVERIFY(!notice->isVisible());
        QCOMPARE(child<QLabel>(&dialog, QStringLiteral("pnlBaseTop"))->height(), 45);
        click(child(&dialog, QStringLiteral("imgClose")));
        QVERIFY(!dialog.isVisible());
    }

    // The panel is never shown. grab() paints it off screen, and the enter and leave events are
    // sent by hand, so the result does not depend on where the real pointer is.
    void buttonHoverColours()
    {
        auto *panel = new ClickLabel(QStringLiteral("pnlSave"), QStringLiteral("保存"));
        look::setRole(panel, look::Role::Button);
        panel->resize(80, 30);
        // The panel has no parent that would delete it, so this pointer owns it and also frees it
        // when a check returns early.
        std::unique_ptr<QWidget> owner(panel);
        // The panel is 80 by 30, so (40, 15) is its middle, away from the border.
        auto colourAt = [&] { return panel->grab().toImage().pixelColor(40, 15); };
        QCOMPARE(colourAt(), look::palette::Button);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(panel, &enter);
        QCOMPARE(colourAt(), look::palette::ButtonHover);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(panel, &leave);
        QCOMPARE(colourAt(), look::palette::Button);
    }

    // The menu opens when the pointer enters the image. Once closed, it must stay closed until the
    // pointer has left and entered again; otherwise it would spring open again under a resting
    // pointer.
    void functionMenuStaysClosedUnderPointer()
    {
        MainWindowFixture shell{AppPaths(m_dir.path())};
        TMainWinFrm &window = shell.window;
        FunctionMenu *pm = window.functionMenu();
        pm->setEntries({FunctionMenu::item(QStringLiteral("N1"), QStringLiteral("帮助"))});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *imgSet = child<ClickLabel>(&window, QStringLiteral("imgSet"));
        const auto hover = [imgSet](QEvent::Type type) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), imgSet->mapToGlobal(QPointF(5, 5)));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(imgSet, type == QEvent::Enter ? static_cast<QEvent *>(&enter) : &leave);
        };
        // The real pointer is placed on the image as well, so code that reads QCursor::pos() sees
        // the same place as the events sent below.
        QCursor::setPos(imgSet->mapToGlobal(imgSet->rect().center()));

        hover(QEvent::Enter);
        // Polled, because the menu need not open within the enter event itself.
        QTRY_VERIFY(pm->isVisible());
        pm->close(); // Esc or a click, the pointer still on ☰
        // A second enter with no leave before it must not open the menu again. The leave that
        // follows is what allows the next enter to open it.
        hover(QEvent::Enter);
        QVERIFY(!pm->isVisible());
        hover(QEvent::Leave);
        hover(QEvent::Enter);
        QTRY_VERIFY(pm->isVisible());
        pm->close();
    }

    // One button has an action and the other has none. The list of messages must hold exactly one
    // entry, which also proves that the button with an action shows no message of its own.
    void barButtonWithoutActionSaysSo()
    {
        RecordingMessages messages;
        MainWindowFixture shell{AppPaths(m_dir.path())};
        int saved = 0;
        shell.window.setBarAction(QStringLiteral("imgBtnComp"), [&] { ++saved; });
        click(child(&shell.window, QStringLiteral("imgBtnComp")));
        click(child(&shell.window, QStringLiteral("imgBtnPRT")));
        QCOMPARE(saved, 1);
        QCOMPARE(messages.shown, QStringList{FunctionMenu::NotAvailableText});
    }
    // A rights string is a comma-separated list of caption:flag entries, and a right is held when
    // its caption is present with flag 1. An absent caption counts as not held, the same as flag
    // 0.
    void rightsStrings_data()
    {
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("holds");
        QTest::newRow("held") << "诊疗/理疗:1,价格维护:1" << "价格维护" << true;
        QTest::newRow("not held") << "诊疗/理疗:1,价格维护:0" << "价格维护" << false;
        QTest::newRow("absent") << "诊疗/理疗:1" << "员工管理" << false;
        QTest::newRow("empty") << "" << "员工管理" << false;
        QTest::newRow("caption is whole") << "员工管理员:1" << "员工管理" << false;
        // Splits into "1", ":" and "员工管理:1". The two broken entries must not keep the third from
        // being found.
        QTest::newRow("malformed entry") << "1,:,员工管理:1" << "员工管理" << true;
    }
    void rightsStrings()
    {
        QFETCH(QString, power);
        QFETCH(QString, right);
        QFETCH(bool, holds);
        QCOMPARE(rights::holds(power, right), holds);
    }

    // In these rows success adds a tick to the caption, a loader returning false leaves the
    // caption plain, and one that throws turns it into the offer to read again. The panel goes
    // away only when all three steps succeed.
    void startupLoading_data()
    {
        QTest::addColumn<QStringList>("outcomes"); // base, herb, ai
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("panelVisible");
        QTest::newRow("all loaded") << QStringList{"ok", "ok", "ok"}
                                    << QStringList{"基础数据  √", "中药数据  √", "AI数据  √"} << false;
        QTest::newRow("herb data not loaded") << QStringList{"ok", "fail", "ok"}
                                              << QStringList{"基础数据  √", "中药数据", "AI数据  √"} << true;
        QTest::newRow("base data raises, the rest still runs")
            << QStringList{"throw", "ok", "fail"} << QStringList{"基础数据读取失败[重新读取]", "中药数据  √", "AI数据"} << true;
    }
    void startupLoading()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(QStringList, captions);
        QFETCH(bool, panelVisible);
        // The inner braces make a script of one outcome, which repeats. The loaders are declared
        // before the window, so they outlive it.
        ScriptedLoader base{{outcomes[0]}}, herb{{outcomes[1]}}, ai{{outcomes[2]}};
        MainWindowFixture shell{AppPaths(m_dir.path())};
        TMainWinFrm &window = shell.window;
        window.setStartupLoaders({base.loader(), herb.loader(), ai.loader()});
        window.show();
        // The AI loader is the last of the three. Once it has run, the other two must have run as
        // well, even if one of them failed or threw, and the lines below check that each ran
        // exactly once.
        QTRY_COMPARE(ai.runs, 1);
        QCOMPARE(base.runs, 1);
        QCOMPARE(herb.runs, 1);
        QStringList shown;
        for (const char *name : {"lblReBaseData", "lblReHerb", "lblAI"})
            shown << child<QLabel>(&window, QString::fromLatin1(name))->text();
        QCOMPARE(shown, captions);
        QCOMPARE(window.loadPanel()->isVisible(), panelVisible);
    }

    void retryLoadsAndHidesPanel()
    {
        // Start-up uses the first "fail", the first click the second, and the second click reaches
        // "ok". The herb count therefore goes 1, 2, 3.
        ScriptedLoader base{{"ok"}}, herb{{"fail", "fail", "ok"}}, ai{{"ok"}};
        MainWindowFixture shell{AppPaths(m_dir.path())};
        TMainWinFrm &window = shell.window;
        window.setStartupLoaders({base.loader(), herb.loader(), ai.loader()});
        window.show();
        QTRY_COMPARE(ai.runs, 1);
        auto *herbLabel = child<ClickLabel>(&window, QStringLiteral("lblReHerb"));
        QVERIFY(window.loadPanel()->isVisible());
        QCOMPARE(window.loadPanel()->tag(StartupLoadPanel::HerbData), StartupLoadPanel::Failed);

        click(herbLabel); // fails again: nothing changes
        // Checked without waiting: a click on the label runs the loader before it returns.
        QCOMPARE(herb.runs, 2);
        QCOMPARE(herbLabel->text(), QStringLiteral("中药数据"));
        QVERIFY(window.loadPanel()->isVisible());

        click(herbLabel);
        QCOMPARE(herb.runs, 3);
        QCOMPARE(herbLabel->text(), QStringLiteral("中药数据  √"));
        // Success resets the tag from Failed to 0, and since no other step is open the panel hides
        // itself.
        QCOMPARE(window.loadPanel()->tag(StartupLoadPanel::HerbData), 0);
        QVERIFY(!window.loadPanel()->isVisible());

        // A step already done runs its loader again when its label is clicked.
        click(child(&window, QStringLiteral("lblReBaseData")));
        QCOMPARE(base.runs, 2);
    }

    void loadPanelCloses()
    {
        ScriptedLoader failing{{"fail"}};
        MainWindowFixture shell{AppPaths(m_dir.path())};
        TMainWinFrm &window = shell.window;
        // One script serves all three steps, so its counter reaches 3 when the start-up is
        // through.
        window.setStartupLoaders({failing.loader(), failing.loader(), failing.loader()});
        window.show();
        QTRY_COMPARE(failing.runs, 3);
        QVERIFY(window.loadPanel()->isVisible());
        click(child(&window, QStringLiteral("pnlLoadClose")));
        QVERIFY(!window.loadPanel()->isVisible());
    }

    // A version in the file gives the AI caption with that number; an empty or absent one gives
    // the fixed v10 caption. A tag that is not a number, such as x, reads as 0.
    void versionLabelAndKnowledgeFile_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("sqlLiteTag");
        QTest::newRow("fresh") << "" << "澄砚经方系统 v10" << 0;
        QTest::newRow("installed") << "[Version]\nversion=2.3.1\n[DBTYPE]\nSqlLiteTag=1\n" << "澄砚AI经方系统 v2.3.1" << 1;
        QTest::newRow("unreadable tag") << "[Version]\nversion=\n[DBTYPE]\nSqlLiteTag=x\n" << "澄砚经方系统 v10" << 0;
    }
    void versionLabelAndKnowledgeFile()
    {
        QFETCH(QString, ini);
        QFETCH(QString, label);
        QFETCH(int, sqlLiteTag);
        const AppPaths paths(m_dir.path());
        QFile file(paths.settingsFile());
        // WriteOnly empties an existing file, so each row replaces the settings left by the row
        // before. The file is closed before the window is built, so that the full text is on disk
        // when it is read.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
        file.close();
        MainWindowFixture shell{paths};
        TMainWinFrm &window = shell.window;
        ScriptedLoader ok{{"ok"}};
        window.setStartupLoaders({ok.loader(), ok.loader(), ok.loader()});
        window.show();
        QTRY_COMPARE(ok.runs, 3);
        QCOMPARE(child<QLabel>(&window, QStringLiteral("lblVer"))->text(), label);
        QCOMPARE(shell.session.sqlLiteTag(), sqlLiteTag);
        // Expected to be true for all rows, although none of the settings texts mentions it.
        QVERIFY(shell.session.webSql());
    }

    void workAreaPlacesTakeOneCall()
    {
        MainWindowFixture shell{AppPaths(m_dir.path())};
        TMainWinFrm &window = shell.window;
        int builds = 0;
        // The builder is registered before show(), because the work area is built during start-up.
        // The labels are created without a parent; docking gives them one, which then also deletes
        // them.
        window.addWorkAreaBuilder([&](TMainWinFrm &main) {
            ++builds;
            auto *consultation = new QLabel(QStringLiteral("TAiMainFrm"));
            consultation->setObjectName(QStringLiteral("TAiMainFrm"));
            main.dockConsultation(consultation);
            auto *syndromes = new QLabel(QStringLiteral("TSynFrm"));
            syndromes->setObjectName(QStringLiteral("TSynFrm"));
            main.dockSyndromePanel(syndromes);
            auto *pad = new QLabel(QStringLiteral("pad"));
            pad->setObjectName(QStringLiteral("Pre_mfrm1"));
            main.dockOrderPage(TMainWinFrm::OrderPage::FirstPad, pad);
            auto *options = new QLabel(QStringLiteral("options"));
            options->setObjectName(QStringLiteral("SymptomOptionFrm"));
            main.dockOptionPanel(TMainWinFrm::OptionPage::Sym, options);
        });
        ScriptedLoader ok{{"ok"}};
        window.setStartupLoaders({ok.loader(), ok.loader(), ok.loader()});
        window.show();
        // The start-up has run to its end: the loaders run after the work area is built.
        QTRY_COMPARE(ok.runs, 3);
        // Where a widget was docked is read from the name of its direct parent, so an extra
        // container between the two would fail this check.
        QCOMPARE(window.findChild<QWidget *>(QStringLiteral("TAiMainFrm"))->parentWidget()->objectName(), "pnlAI");
        QCOMPARE(window.findChild<QWidget *>(QStringLiteral("TSynFrm"))->parentWidget()->objectName(), "pnlSyn");
        QCOMPARE(window.findChild<QWidget *>(QStringLiteral("Pre_mfrm1"))->parentWidget()->objectName(), "tsFJ1");
        QCOMPARE(window.findChild<QWidget *>(QStringLiteral("SymptomOptionFrm"))->parentWidget()->objectName(), "tsSym");
        QCOMPARE(builds, 1);
    }

    void optionTitleMarksCurrent()
    {
        MainWindowFixture shell{AppPaths(m_dir.path())};
        TMainWinFrm &window = shell.window;
        auto *zhusu = child<ClickLabel>(&window, QStringLiteral("pnlTit1"));
        auto *tongue = child<ClickLabel>(&window, QStringLiteral("pnlTit5"));
        window.show();
        // The title checked last is not clicked first, so the second click has to move the mark
        // and the page back and cannot pass just because nothing changed.
        click(tongue);
        QVERIFY(look::isCurrent(tongue));
        QVERIFY(!look::isCurrent(zhusu));
        click(zhusu);
        QVERIFY(look::isCurrent(zhusu));
        QVERIFY(!look::isCurrent(tongue));
        QCOMPARE(child<QStackedWidget>(&window, QStringLiteral("pg"))->currentWidget()->objectName(), "tsZhusu");
    }

    // The window opens at full size, where dragging the top bar must not move it. At reduced size
    // the same drag moves it, and of the two size images only the one that leads to the other
    // state is visible.
    void sizeToggleAndTopBarMove()
    {
        MainWindowFixture shell{AppPaths(m_dir.path())};
        TMainWinFrm &window = shell.window;
        window.show();
        QScreen *screen = window.screen();
        QCOMPARE(window.geometry(), screen->availableGeometry());
        QVERIFY(!child(&window, QStringLiteral("imgMax"))->isVisible());
        auto *topBar = child(&window, QStringLiteral("pnlTop"));

        auto drag = [&] {
            const QPoint start(300, 20);
            QTest::mousePress(topBar, Qt::LeftButton, {}, start);
            // The move event names the left button as held, which makes it a drag and not a hover.
            // It goes from (300, 20) to (340, 50), so a movable window must shift by (40, 30).
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 30)), topBar->mapToGlobal(QPointF(start + QPoint(40, 30))),
                             Qt::LeftButton, Qt::LeftButton, {});
            QApplication::sendEvent(topBar, &move);
            QTest::mouseRelease(topBar, Qt::LeftButton, {}, start + QPoint(40, 30));
        };
        drag();
        QCOMPARE(window.geometry(), screen->availableGeometry());

        click(child(&window, QStringLiteral("imgNoraml")));
        // This proves that the button applies reducedGeometry to the current screen. The numbers
        // that function returns are checked on their own in the next test.
        QCOMPARE(window.geometry(), TMainWinFrm::reducedGeometry(screen->geometry(), screen->availableGeometry()));
        QVERIFY(!child(&window, QStringLiteral("imgNoraml"))->isVisible());
        QVERIFY(child(&window, QStringLiteral("imgMax"))->isVisible());

        const QPoint before = window.pos();
        drag();
        QCOMPARE(window.pos(), before + QPoint(40, 30));

        click(child(&window, QStringLiteral("imgMax")));
        QCOMPARE(window.geometry(), screen->availableGeometry());
        QVERIFY(child(&window, QStringLiteral("imgNoraml"))->isVisible());
    }

    void reducedSizeKeepsTheWorkArea_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("available"); // the screen less its task bar
        QTest::addColumn<QRect>("reduced");
        // 80 % is taken of the whole screen and not of the part above the task bar: 1920 gives
        // 1536 and 1080 gives 864. The margins are (1920 - 1536) / 2 = 192 and (1080 - 864) / 2 =
        // 108.
        QTest::newRow("1920x1080: 80 %, centred") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1040)
                                                << QRect(192, 108, 1536, 864);
        // 80 % would be about 1093 by 614, below the minimum of 1280 by 720, so the minimum is
        // used. Centring gives x = 43 and y = 24, but 24 + 720 = 744 passes the available 728, so
        // the window moves up to y = 8.
        QTest::newRow("1366x768: the work area's minimum") << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 728)
                                                         << QRect(43, 8, 1280, 720);
        // The minimum height of 720 does not fit into the available 680, so the window takes the
        // whole available area.
        QTest::newRow("1280x720 with a task bar: full") << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 680)
                                                      << QRect(0, 0, 1280, 680);
        // The origin of the screen has to be added: the margin is (2560 - 2048) / 2 = 256, so x is
        // 1920 + 256 = 2176. Without it the window would land on the first screen.
        QTest::newRow("second screen") << QRect(1920, 0, 2560, 1440) << QRect(1920, 0, 2560, 1440)
                                       << QRect(1920 + 256, 144, 2048, 1152);
    }

    void reducedSizeKeepsTheWorkArea()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, available);
        QFETCH(QRect, reduced);
        // The function is static and gets both rectangles as arguments, so the rows do not depend
        // on the screen of the machine that runs the test.
        QCOMPARE(TMainWinFrm::reducedGeometry(screen, available), reduced);
    }

    // The wheel events go to pnlAI and not to a scroll area. The window has to pass them on to the
    // box that belongs to the current order page.
    void wheelScrollsCurrentOrder()
    {
        MainWindowFixture shell{AppPaths(m_dir.path())};
        TMainWinFrm &window = shell.window;
        auto makeBox = [](const QString &name) {
            auto *box = new QScrollArea;
            box->setObjectName(name);
            auto *content = new QWidget;
            // Much taller than the visible part, so the scroll bar has room to move and is not
            // held at 0.
            content->setFixedSize(200, 3000);
            box->setWidget(content);
            box->verticalScrollBar()->setSingleStep(20);
            return box;
        };
        QScrollArea *pad = makeBox(QStringLiteral("pad"));
        QScrollArea *options = makeBox(QStringLiteral("options"));
        window.dockOrderPage(TMainWinFrm::OrderPage::FirstPad, pad);
        window.dockOptionPanel(TMainWinFrm::OptionPage::Sym, options);
        window.show();
        auto wheel = [&](int delta) {
            QWidget *target = child(&window, QStringLiteral("pnlAI"));
            QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        };
        // One wheel notch is 120 units and a negative delta scrolls down. Each notch moves the bar
        // by one single step of 20, so two notches give 40 and one notch back gives 20.
        wheel(-120);
        wheel(-120);
        QCOMPARE(pad->verticalScrollBar()->value(), 40);
        wheel(120);
        QCOMPARE(pad->verticalScrollBar()->value(), 20);

        // On this page the wheel moves the options from 0 to 20, and the pad keeps its 20.
        window.showOrderPage(TMainWinFrm::OrderPage::AssistedInquiry);
        wheel(-120);
        QCOMPARE(options->verticalScrollBar()->value(), 20);
        QCOMPARE(pad->verticalScrollBar()->value(), 20);

        // With this page current neither box may move, so both stay at 20.
        window.showOrderPage(TMainWinFrm::OrderPage::PatentMedicine);
        wheel(-120);
        QCOMPARE(options->verticalScrollBar()->value(), 20);
        QCOMPARE(pad->verticalScrollBar()->value(), 20);
    }

    void columnWidthsStoredAtClose()
    {
        const AppPaths paths(m_dir.path());
        {
            // The inner scope destroys the first window before the settings are read.
            MainWindowFixture shell{paths};
            click(child(&shell.window, QStringLiteral("pnlClose")));
        }
        AppSettings settings(paths);
        QCOMPARE(settings.columnWidths(QStringLiteral("SetParamHerbLst")), QString());
        // The fallback "absent" tells an empty entry from a missing one. An empty result means
        // that closing the window did write the key, with no widths in it.
        QVERIFY(settings.file().readString(QStringLiteral("COLW"), QStringLiteral("SetParamHerbLst"), QStringLiteral("absent")).isEmpty());

        MainWindowFixture shell{paths};
        TMainWinFrm &window = shell.window;
        QTableWidget grid(2, 3);
        grid.setColumnWidth(0, 60);
        grid.setColumnWidth(1, 120);
        grid.setColumnWidth(2, 80);
        window.rememberColumnWidths(QStringLiteral("fmuCol"), &grid);
        click(child(&window, QStringLiteral("pnlClose")));
        // The widths are stored in column order, joined by commas. The settings object was created
        // before this window, so it has to see values written after its own creation.
        QCOMPARE(settings.columnWidths(QStringLiteral("fmuCol")), QStringLiteral("60,120,80"));
        QCOMPARE(settings.columnWidths(QStringLiteral("SetParamHerbLst")), QString());
    }

private:
    // Lives as long as the test object and removes the directory with its contents when destroyed.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestShellFrame)
#include "tst_shellframe.moc"
