#include "Shots.h"

#include "AppSettings.h"
#include "DbConnection.h"
#include "Look.h"
#include "MessageService.h"
#include "Schema.h"
#include "TLoginFrm.h"
#include "TMainWinFrm.h"
#include "TMsgBoxFrm.h"
#include "TRegUnitsFrm.h"
#include "TUptPwdFrm.h"
#include "Workstation.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdio>

// The login window, the main window after a login to a small clinic (at two
// screen sizes and in its reduced state), the function menu and the shell's dialogs.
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

bool prepareInstallation(const AppPaths &paths)
{
    QDir().mkpath(paths.serverDir());
    QString error;
    auto central = DbConnection::central(ServerConfig::embedded(paths.serverDir()), true);
    auto local = DbConnection::localSqlite(paths.localSqliteFile(), false);
    if (!central->open(&error) || !Schema(*central, Schema::Target::Central).init(&error) || !local->open(&error)
        || !Schema(*local, Schema::Target::Local).init(&error)) {
        std::fprintf(stderr, "screenshots: %s\n", qUtf8Printable(error));
        return false;
    }
    AppSettings settings(paths);
    settings.file().writeString(QStringLiteral("DBTYPE"), QStringLiteral("SqlLiteTag"), QStringLiteral("1"));
    settings.setVersion(QStringLiteral("1.0.0"));
    settings.setVersionDate(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    settings.setUpted(QStringLiteral("1"));
    return true;
}

bool seedClinic(TDMServer &db, const TextCipher &cipher)
{
    return db.ExecLstSql({Sql("INSERT INTO shop (name,contactName,tel,address) VALUES (?,?,?,?)",
                              {"澄砚中医馆", "张医生", "13800000000", "杭州市"}),
                          Sql("INSERT INTO [user] (shopId,shopName,name,userid,pwd,type) VALUES (1,?,?,?,?,1)",
                              {"澄砚中医馆", "张医生", "13800000000", cipher.EnCrypt(QStringLiteral("123456"))})},
                         true);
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
    bool ok = prepareInstallation(paths);
    {
        Workstation workstation(paths);
        TextCipher cipher(AppSettings(paths).cipherKey());
        StderrErrorSink errors;
        TDMServer seeding(GatewayConfig::fromSettings(paths, AppSettings(paths)), errors);
        ok = ok && seedClinic(seeding, cipher);

        TLoginFrm &login = workstation.loginWindow();
        workstation.start();
        ok = ok && sheet.save(&login, QStringLiteral("shell-login"));
        login.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(QStringLiteral("13800000000"));
        login.findChild<QLineEdit *>(QStringLiteral("edtPwd"))->setText(QStringLiteral("123456"));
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
        TRegUnitsFrm signUp(seeding, cipher);
        ok = ok && sheet.save(&signUp, QStringLiteral("shell-signup"));
        TUptPwdFrm password(seeding, cipher, [] { return QString(); }, QStringLiteral("1"));
        ok = ok && sheet.save(&password, QStringLiteral("shell-password"));
    }
    messages::install(nullptr);
    return ok;
}
