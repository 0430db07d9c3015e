#include "Shots.h"

#include "data/AppSettings.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"
#include "app/TLoginFrm.h"
#include "app/TMainWinFrm.h"
#include "widgets/TMsgBoxFrm.h"
#include "app/TRegUnitsFrm.h"
#include "app/TUptPwdFrm.h"
#include "app/Workstation.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

// The login window, the main window after the demo login (at two screen sizes
// and in its reduced state), the function menu and the shell's dialogs.
namespace {

class PrintedMessages : public MessageService
{
public:
    void showMessage(const QString &text) override { std::printf("shell message: %s\n", qUtf8Printable(text)); }
    void showStandardMessage(const QString &text) override { showMessage(text); }
    bool confirm(const QString &title, const QString &text) override
    {
        showMessage(title + QLatin1Char(' ') + text);
        return false;
    }
};

// Prepares an installation the way the run command does: embedded server,
// knowledge built from kb/ and the demo clinic, by the cytool beside this program.
std::optional<QJsonObject> prepareInstallation(const AppPaths &paths)
{
    const QString cytool = QCoreApplication::applicationDirPath() + QStringLiteral("/cytool");
    const QString kb = QStringLiteral(CY_KB_SOURCE_DIR);
    QDir().mkpath(paths.serverDir());
    AppSettings(paths).file().writeString(QStringLiteral("DBTYPE"), QStringLiteral("SqlLiteTag"), QStringLiteral("1"));
    AppSettings(paths).setUpted(QStringLiteral("1"));
    const QString ini = paths.settingsFile();
    const QList<QStringList> steps{
        {"db", "init", "--sqlite", paths.serverDir()},
        {"db", "init", "--local", paths.localSqliteFile()},
        {"kb", "build", "--kb", kb, "--settings", ini, "--local", paths.localSqliteFile(), "--sqlite", paths.serverDir()},
        {"demo", "seed", "--kb", kb, "--settings", ini, "--sqlite", paths.serverDir(), "--json"}};
    QByteArray output;
    for (const QStringList &step : steps) {
        QProcess process;
        process.start(cytool, step);
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            std::fprintf(stderr, "screenshots: cytool %s failed: %s\n", qUtf8Printable(step.join(QLatin1Char(' '))),
                         process.readAllStandardError().constData());
            return std::nullopt;
        }
        output = process.readAllStandardOutput();
    }
    return QJsonDocument::fromJson(output).object();
}

bool saveAt(ShotSheet &sheet, QWidget *window, const QSize &size, const QString &name)
{
    window->resize(size);
    return sheet.save(window, name);
}

} // namespace

bool shootShell(ShotSheet &sheet)
{
    look::apply(*static_cast<QApplication *>(QCoreApplication::instance()));
    PrintedMessages messages;
    messages::install(&messages);
    QTemporaryDir root;
    const AppPaths paths(root.path());
    const std::optional<QJsonObject> demo = prepareInstallation(paths);
    bool ok = demo.has_value();
    if (ok) {
        Workstation workstation(paths);
        TextCipher cipher(AppSettings(paths).cipherKey());
        StderrErrorSink errors;
        TDMServer db(GatewayConfig::fromSettings(paths, AppSettings(paths)), errors);

        TLoginFrm &login = workstation.loginWindow();
        workstation.start();
        ok = ok && sheet.save(&login, QStringLiteral("shell-login"));
        login.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(demo->value(QStringLiteral("phone")).toString());
        login.findChild<QLineEdit *>(QStringLiteral("edtPwd"))->setText(demo->value(QStringLiteral("password")).toString());
        login.pnlLoginClick();

        TMainWinFrm &main = workstation.mainWindow();
        auto *aiStep = main.findChild<QLabel *>(QStringLiteral("lblAI"));
        ok = ok && ShotSheet::waitUntil([&] { return main.isVisible() && aiStep->text() != QStringLiteral("AI数据"); }, 5000);
        ok = ok && saveAt(sheet, &main, QSize(1366, 768), QStringLiteral("shell-main-1366x768"));
        ok = ok && saveAt(sheet, &main, QSize(1920, 1080), QStringLiteral("shell-main-1920x1080"));
        ok = ok && saveAt(sheet, &main, QSize(1093, 614), QStringLiteral("shell-main-reduced-1366x768"));
        // The loading panel as it stays after a failed step.
        main.loadPanel()->show();
        ok = ok && saveAt(sheet, &main, QSize(1366, 768), QStringLiteral("shell-main-loading-1366x768"));
        main.loadPanel()->hide();

        main.openFunctionMenu();
        ok = ok && sheet.save(main.functionMenu(), QStringLiteral("shell-menu"));
        main.functionMenu()->hide();

        TMsgBoxFrm box;
        box.findChild<QLabel *>(QStringLiteral("lblMsg"))->setText(QStringLiteral("登陆过程发生网络连接错误，请重新登陆"));
        ok = ok && sheet.save(&box, QStringLiteral("shell-message"));
        TRegUnitsFrm signUp(db, cipher);
        ok = ok && sheet.save(&signUp, QStringLiteral("shell-signup"));
        TUptPwdFrm password(db, cipher, [] { return QString(); }, QStringLiteral("1"));
        ok = ok && sheet.save(&password, QStringLiteral("shell-password"));
    }
    messages::install(nullptr);
    return ok;
}
