/*
 * Pictures the program's shell from the login window to its dialogs. It sets up its own
 * workstation, because a DemoWorkstation is handed over already logged in and the login window has
 * to be saved between start and logInDemo. Once logged in, the main window is saved at several
 * sizes, then with its loading panel and its menu opened and hidden again in turn. The dialogs at
 * the end are built by hand on the stack or through standardbox.
 */
#include "Shots.h"

#include "app/FunctionMenu.h"
#include "app/TLoginFrm.h"
#include "app/TMainWinFrm.h"
#include "app/TRegUnitsFrm.h"
#include "app/TUptPwdFrm.h"
#include "app/Workstation.h"
#include "data/AppSettings.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"
#include "widgets/StandardBox.h"
#include "widgets/TMsgBoxFrm.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

// The login window, the main window after the demo login (at two screen sizes
// and in its reduced state), the function menu and the shell's dialogs.
bool shootShell(ShotSheet &sheet)
{
    // Applied before any window is built, so that they come up in the program's look.
    look::apply(*static_cast<QApplication *>(QCoreApplication::instance()));
    // Declared outside the block below, so the message service stays installed until the
    // workstation has been destroyed.
    PrintedMessages messages;
    QTemporaryDir root;
    const AppPaths paths(root.path());
    const std::optional<QJsonObject> demo = prepareInstallation(paths);
    bool ok = demo.has_value();
    // The block destroys the workstation and the database object before the temporary folder under
    // them is removed.
    if (ok) {
        Workstation workstation(paths);
        TextCipher cipher(AppSettings(paths).cipherKey());
        // Declared before the database object that receives it, so it outlives it.
        StderrErrorSink errors;
        TDMServer db(GatewayConfig::fromSettings(paths, AppSettings(paths)), errors);

        workstation.start();
        ok = ok && sheet.save(&workstation.loginWindow(), QStringLiteral("shell-login"));
        ok = ok && logInDemo(workstation, *demo);

        TMainWinFrm &main = workstation.mainWindow();
        ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("shell-main-1366x768"));
        ok = ok && sheet.saveAt(&main, QSize(1920, 1080), QStringLiteral("shell-main-1920x1080"));
        ok = ok && sheet.saveAt(&main, TMainWinFrm::MinimumWorkSize, QStringLiteral("shell-main-reduced-1366x768"));
        // The loading panel as it stays after a failed step.
        main.loadPanel()->show();
        ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("shell-main-loading-1366x768"));
        // Hidden again so that the panel does not cover the main window in later steps.
        main.loadPanel()->hide();

        main.openFunctionMenu();
        ok = ok && sheet.save(main.functionMenu(), QStringLiteral("shell-menu"));
        main.functionMenu()->hide();

        // PrintedMessages prints texts instead of opening boxes, so a box for the picture has to
        // be created directly.
        TMsgBoxFrm box;
        box.findChild<QLabel *>(QStringLiteral("lblMsg"))->setText(QStringLiteral("登陆过程发生网络连接错误，请重新登陆"));
        ok = ok && sheet.save(&box, QStringLiteral("shell-message"));
        const auto standard = standardbox::build(&main, QMessageBox::Information, QStringLiteral("提示"),
                                                 QStringLiteral("联系人没有填写"), false);
        // save shows the box without running it modally, so nothing waits for a button.
        ok = ok && sheet.save(standard.get(), QStringLiteral("shell-standard-message"));
        TRegUnitsFrm signUp(db, cipher);
        ok = ok && sheet.save(&signUp, QStringLiteral("shell-signup"));
        TUptPwdFrm password(db, cipher, [] { return QString(); }, QStringLiteral("1"));
        ok = ok && sheet.save(&password, QStringLiteral("shell-password"));
    }
    return ok;
}
