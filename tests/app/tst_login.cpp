// Login, remembered credentials, version check, clinic sign-up and password
// change against real central servers (SQLite and PostgreSQL).
#include "app/FunctionMenu.h"
#include "app/MessageErrorSink.h"
#include "app/TLoginFrm.h"
#include "app/TMainWinFrm.h"
#include "app/TRegUnitsFrm.h"
#include "app/TUptPwdFrm.h"
#include "app/Workstation.h"
#include "data/DbConnection.h"
#include "session/Accounts.h"
#include "ShellFixture.h"
#include "support/FaultPlans.h"
#include "support/RecordingMessages.h"
#include "support/ScratchServer.h"
#include "support/Widgets.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// The day as the settings file writes it, in the form 20240101, for the rows in which the program
// was updated today.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// Replaces the whole settings file, so it has to run before the window that reads it is built. The
// file is closed when the function ends, which puts the text on disk.
void writeSettings(const AppPaths &paths, const QString &text)
{
    QFile file(paths.settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Waits until the login window's version check has run, once.
void waitForVersionCheck(QSignalSpy &checks)
{
    // Runs the event loop until the signal has arrived or Qt's time limit is reached, since the
    // check finishes some time after the window is shown.
    QTRY_COMPARE(checks.count(), 1);
}

// A login window over a gateway whose version check has run.
struct LoginScreen
{
    // Building the screen already shows the window and runs the version check, so settings,
    // published versions and prepared answers must be in place before a test creates it. The box
    // pointers belong to the login window.
    LoginScreen(TDMServer &db, const AppPaths &paths)
        : session(paths, db, fixture::cipher())
        , main(session)
        , login(session, main)
    {
        // Stands in for starting a program: the path is recorded and the start reported as
        // successful. It must be set before show(), because the version check may want to start
        // the updater.
        login.setProgramStarter([this](const QString &path) {
            started << path;
            return true;
        });
        login.show();
        waitForVersionCheck(versionChecks);
        name = child<QLineEdit>(&login, QStringLiteral("edtName"));
        password = child<QLineEdit>(&login, QStringLiteral("edtPwd"));
        remember = child<QCheckBox>(&login, QStringLiteral("chkMember"));
        busy = child<QLabel>(&login, QStringLiteral("lblPro"));
    }

    // Fills the boxes and clicks the login panel as a user would. The tick is set both ways, so a
    // state restored from the settings file cannot leak into the test.
    void logIn(const QString &user, const QString &pwd, bool rememberIt = false)
    {
        name->setText(user);
        password->setText(pwd);
        remember->setChecked(rememberIt);
        QTest::mouseClick(child<ClickLabel>(&login, QStringLiteral("pnlLogin")), Qt::LeftButton);
    }

    ClinicSession session;
    TMainWinFrm main;
    TLoginFrm login;
    // Declared after login because it needs that object, yet built before the constructor's body
    // runs. The signal cannot be missed when the body shows the window.
    QSignalSpy versionChecks{&login, &TLoginFrm::versionChecked};
    QStringList started;
    QLineEdit *name;
    QLineEdit *password;
    QCheckBox *remember;
    QLabel *busy;
};

// A failed statement returns its error text in place of the password, so the comparison in the
// test fails and prints the reason.
QString storedPwd(DbConnection &db, int id)
{
    QSqlQuery query(db.database());
    QString error;
    return db.exec(query, Sql("SELECT pwd FROM [user] WHERE id = ?", {id}), &error) && query.next()
        ? query.value(0).toString()
        : error;
}

// Rows of a table as the program sees them: through its own gateway connection,
// where a write it did not finish (nor roll back) would still show.
int count(TDMServer &db, const QString &table)
{
    // A query that fails gives -1, which no real count can equal. The table name is joined to the
    // text because a name cannot be bound, so it has to come from the test.
    const Result<ResultSet> rs = db.query(Sql(QStringLiteral("SELECT count(*) AS n FROM ") + table));
    return rs && !rs->eof() ? rs->integer(QStringLiteral("n")) : -1;
}

// Name, address, contact person, phone and password, in this order.
void fillSignUp(TRegUnitsFrm &dialog, const QStringList &form)
{
    // The boxes are matched to the texts by position, so the list passed in must hold five entries
    // in this order.
    const QStringList names{"edtName", "edtAddr", "edtcon", "edtTel", "edtPWD"};
    for (int i = 0; i < names.size(); ++i)
        dialog.findChild<QLineEdit *>(names[i])->setText(form[i]);
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The program's look is applied once, before the first window is built. The cast holds because
    // QTEST_MAIN creates a QApplication in this test.
    void initTestCase() { look::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }
    void initTestCase_data() { testsupport::addServerRows(); }

    void loginChecksInOrder_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Blank text counts as not filled in, for the name here and for the password in the next
        // row.
        QTest::newRow("no user name") << "  " << "123456" << "用户名没有填写";
        QTest::newRow("no password") << fixture::OwnerPhone << " " << "密码没有填写";
        // The placeholder is real text in the box, as the placeholders test shows. The check
        // therefore has to recognise the word itself as an empty password.
        QTest::newRow("password placeholder") << fixture::OwnerPhone << "密码" << "密码没有填写";
        // The name's placeholder is not reported as a missing name. It fails the later test for a
        // phone number, which is why it gives way to a missing password further down.
        QTest::newRow("name placeholder") << "手机号码" << "123456" << "用户名为手机号码";
        QTest::newRow("letters in the name") << "1380000abcd" << "123456" << "用户名为手机号码";
        QTest::newRow("wrong password") << fixture::OwnerPhone << "1234567" << "用户名或密码错误";
        // The quotes must reach the server as part of a value, which makes this one more wrong
        // password.
        QTest::newRow("apostrophe in the password") << fixture::OwnerPhone << "' or '1'='1" << "用户名或密码错误";
        // Two faults: the first check in the order above is the one reported.
        QTest::newRow("no name, no password") << "" << "" << "用户名没有填写";
        QTest::newRow("name placeholder, no password") << "手机号码" << "" << "密码没有填写";
        QTest::newRow("letters in the name, password placeholder") << "1380000abcd" << "密码" << "密码没有填写";
        QTest::newRow("letters in the name, wrong password") << "1380000abcd" << "1234567" << "用户名为手机号码";
    }
    void loginChecksInOrder()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        CY_SCRATCH_SERVER(s);
        QVERIFY(fixture::seedClinics(s.gateway()));
        // The recorder has to exist before the screen does, since building the screen runs the
        // version check, which may already put a question.
        RecordingMessages messages;
        LoginScreen screen(s.gateway(), s.paths());
        screen.logIn(user, password);
        QCOMPARE(messages.shown, QStringList{message});
        // A refused login leaves everything as it was: no login state, no main window, the login
        // window still open and the busy label hidden again.
        QVERIFY(!screen.session.login().isLoggedIn());
        QVERIFY(!screen.main.isVisible());
        QVERIFY(screen.login.isVisible());
        QVERIFY(!screen.busy->isVisible());
    }

    void successfulLogin_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("phone");
        QTest::newRow("remember") << true << fixture::StaffPhone;
        QTest::newRow("do not remember") << false << fixture::StaffPhone;
        // The user may type spaces and dashes. The login has to find the account all the same, and
        // the settings file must receive the bare digits.
        QTest::newRow("phone with spaces and dashes") << true << QStringLiteral("139 0000-0000 ");
    }
    void successfulLogin()
    {
        QFETCH(bool, remember);
        QFETCH(QString, phone);
        CY_SCRATCH_SERVER(s);
        QVERIFY(fixture::seedClinics(s.gateway()));
        RecordingMessages messages;
        // An older remembered user is there beforehand, so the row without the tick can show that
        // a login leaves the entry alone instead of clearing it.
        writeSettings(s.paths(), QStringLiteral("[LOGIN]\nUSER=old\n"));
        LoginScreen screen(s.gateway(), s.paths());
        screen.logIn(phone, fixture::StaffPassword, remember);

        QCOMPARE(messages.shown, QStringList());
        const LoginState &login = screen.session.login();
        QCOMPARE(login.ShopId, QStringLiteral("1"));
        QCOMPARE(login.ShopName, QStringLiteral("澄砚堂"));
        // The staff account is the second one inserted by seedClinics, hence the id 2; its type 0
        // sets it apart from a sign-up account, which has type 1.
        QCOMPARE(login.UserId, QStringLiteral("2"));
        QCOMPARE(login.UserName, QStringLiteral("李医生"));
        QCOMPARE(login.power, fixture::StaffRights);
        QCOMPARE(login.type, 0);
        QStringList doctors;
        for (const TDrInfo &doctor : screen.session.doctors())
            doctors << doctor.drID + QLatin1Char(':') + doctor.drName + QLatin1Char(':') + doctor.per;
        // The list holds both accounts of clinic 1 and none of clinic 2. The owner's commission
        // string is empty, so that entry ends in a bare colon.
        QCOMPARE(doctors, QStringList({"1:张医生:", "2:李医生:0,1000,10"}));
        QVERIFY(screen.main.isVisible());
        QVERIFY(!screen.login.isVisible());
        QVERIFY(!screen.busy->isVisible());
        // The window keeps the typed password after it closes. The password change asks for it
        // later to check the old password.
        QCOMPARE(screen.login.typedPassword(), fixture::StaffPassword);

        const AppSettings settings(s.paths());
        if (remember) {
            QCOMPARE(settings.loginUser(), fixture::StaffPhone);
            const QString hex = fixture::cipher().EnCrypt(fixture::StaffPassword);
            // The enciphered text is stored with its first four characters moved to the end:
            // ABCDEFGH would be written as EFGHABCD.
            QCOMPARE(settings.loginPassword(), hex.mid(4) + hex.left(4));
        } else {
            QCOMPARE(settings.loginUser(), QStringLiteral("old"));
            QCOMPARE(settings.loginPassword(), QString());
        }
    }

    void unreachableServer_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("expected");
        // A login that needs the server gives two messages, in this order: the failed fetch and
        // then the failed login. A wrong password must look the same, because without an answer
        // nobody can tell that it is wrong.
        const QStringList network{"网络异常，获取数据失败", "登陆过程发生网络连接错误，请重新登陆"};
        QTest::newRow("right password") << fixture::OwnerPhone << fixture::OwnerPassword << network;
        QTest::newRow("wrong password") << fixture::OwnerPhone << "1234567" << network;
        // The form's own faults win: the server is not asked.
        QTest::newRow("no password") << fixture::OwnerPhone << "" << QStringList{"密码没有填写"};
        QTest::newRow("letters in the name") << "1380000abcd" << fixture::OwnerPassword << QStringList{"用户名为手机号码"};
    }
    void unreachableServer()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, expected);
        QFETCH_GLOBAL(QString, server);
        // This test builds its own gateway and uses no scratch server, so the runs for the other
        // server rows would repeat the same thing.
        if (server != QLatin1String("sqlite"))
            QSKIP("one unreachable server is enough");
        QTemporaryDir root;
        QDir(root.path()).mkpath(QStringLiteral("db"));
        const AppPaths paths(root.path());
        writeSettings(paths, QStringLiteral("[Version]\nupted=1\n"));
        GatewayConfig config;
        config.localSqliteFile = paths.localSqliteFile();
        config.central.driver = ServerConfig::Postgres;
        config.central.host = QStringLiteral("127.0.0.1");
        config.central.port = 9; // nothing listens there
        config.central.user = QStringLiteral("nobody");
        RecordingMessages messages;
        // This sink puts the gateway's reports into message boxes, so the recorder collects them
        // together with the login window's own. It is declared before the gateway that is given
        // it.
        MessageErrorSink sink;
        TDMServer db(config, sink);
        LoginScreen screen(db, paths);
        messages.standard.clear(); // the local knowledge file does not exist here
        screen.logIn(user, password);
        QCOMPARE(messages.shown, expected);
        QVERIFY(!screen.busy->isVisible());
        QVERIFY(!screen.session.login().isLoggedIn());
        QVERIFY(screen.login.isVisible());
    }

    void rememberedCredentials_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ticked");
        const QString hex = fixture::cipher().EnCrypt(QStringLiteral("secret1"));
        // Reading undoes the rotation: the last four characters go back to the front before the
        // text is deciphered.
        QTest::newRow("rotated") << hex.mid(4) + hex.left(4) << "secret1" << true;
        // A stored password that cannot be read is treated as none. The box stays empty and the
        // tick is off, while the remembered name is still filled in.
        QTest::newRow("not hexadecimal") << "XYZ-not-hex" << "" << false;
        // Hexadecimal text needs two characters per byte, so three characters cannot be a stored
        // password even though each is a valid digit.
        QTest::newRow("odd length") << "ABC" << "" << false;
        QTest::newRow("none") << "" << "" << false;
    }
    void rememberedCredentials()
    {
        QFETCH(QString, stored);
        QFETCH(QString, password);
        QFETCH(bool, ticked);
        CY_SCRATCH_SERVER(s);
        RecordingMessages messages;
        writeSettings(s.paths(), QStringLiteral("[LOGIN]\nUSER=13800000000\nPWD=%1\n[Version]\nupted=1\n").arg(stored));
        LoginScreen screen(s.gateway(), s.paths());
        QCOMPARE(screen.name->text(), fixture::OwnerPhone);
        QCOMPARE(screen.password->text(), password);
        QCOMPARE(screen.remember->isChecked(), ticked);
        // With a restored password the cursor waits in the password box, where Enter logs in at
        // once. Without one it starts in the name box, even though the name is already filled in.
        QCOMPARE(QApplication::focusWidget(), password.isEmpty() ? screen.name : screen.password);
    }

    void placeholders()
    {
        CY_SCRATCH_SERVER(s);
        RecordingMessages messages;
        LoginScreen screen(s.gateway(), s.paths());
        QCOMPARE(screen.name->text(), QStringLiteral("手机号码"));
        QTest::mouseClick(screen.name, Qt::LeftButton);
        QCOMPARE(screen.name->text(), QString());
        QCOMPARE(screen.password->text(), QStringLiteral("密码"));
        // The placeholder is shown in plain letters because it is text in the box; masked, nobody
        // could read it. The first click empties the box and switches to masked input.
        QCOMPARE(screen.password->echoMode(), QLineEdit::Normal);
        QVERIFY(child<QAction>(&screen.login, QStringLiteral("imgUser"))->property("highlighted").toBool());
        QTest::mouseClick(screen.password, Qt::LeftButton);
        QCOMPARE(screen.password->text(), QString());
        QCOMPARE(screen.password->echoMode(), QLineEdit::Password);
        QVERIFY(child<QAction>(&screen.login, QStringLiteral("imgPwd"))->property("highlighted").toBool());
        // The highlight follows the box in use, so entering the password box has to take it away
        // from the name's icon.
        QVERIFY(!child<QAction>(&screen.login, QStringLiteral("imgUser"))->property("highlighted").toBool());

        // Enter in the password box logs in at once.
        screen.name->setText(fixture::OwnerPhone);
        QTest::keyClicks(screen.password, QStringLiteral("bad"));
        QTest::keyClick(screen.password, Qt::Key_Return);
        QCOMPARE(messages.shown, QStringList{"用户名或密码错误"});
    }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("serverVersion"); // empty: no published row
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");      // empty: nothing asked
        QTest::addColumn<bool>("updaterStarted");
        QTest::addColumn<QString>("versionAfter");
        QTest::addColumn<QString>("uptedAfter");
        // An installation last updated on an earlier day, so the version on the server is compared
        // with its own.
        const QString old = QStringLiteral("[Version]\nversion=1.0\ndate=20240101\nupted=1\n");
        QTest::newRow("newer on server, accepted") << old << "2.0" << true << "版本升级提示|有最新版 v2.0，建议更新" << true << "2.0" << "0";
        // Cancelling must leave both entries alone. Writing the new version here would make the
        // next start believe that it was installed.
        QTest::newRow("newer on server, cancelled") << old << "2.0" << false << "版本升级提示|有最新版 v2.0，建议更新" << false << "1.0" << "1";
        // The two versions differ in the case of one letter only, which does not make a release
        // newer.
        QTest::newRow("differs only in case") << QString(old).replace("1.0", "v1.0") << "V1.0"  << true << "" << false << "v1.0" << "1";
        QTest::newRow("no published release") << old << "" << true << "" << false << "1.0" << "1";
        // Without settings there is no version to compare, so the question names none. Accepting
        // marks the update as pending but leaves the version empty, unlike an accepted newer
        // release, which writes its number.
        QTest::newRow("fresh installation") << "" << "2.0" << true << "版本升级提示|有新版是否更新" << true << "" << "0";
        // An update completed today silences the check for the day, even though the server offers
        // 3.0.
        QTest::newRow("updated today") << QStringLiteral("[Version]\nversion=2.0\ndate=%1\nupted=1\n").arg(today())
                                       << "3.0" << true << "" << false << "2.0" << "1";
        // The date is today again, but upted=0 says that the update was begun and not finished.
        // The question comes back without a version number, and the stored version stays at 2.0.
        QTest::newRow("update pending today") << QStringLiteral("[Version]\nversion=2.0\ndate=%1\nupted=0\n").arg(today())
                                              << "3.0" << true << "版本升级提示|有新版是否更新" << true << "2.0" << "0";
    }
    void versionCheck()
    {
        QFETCH(QString, ini);
        QFETCH(QString, serverVersion);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(bool, updaterStarted);
        QFETCH(QString, versionAfter);
        QFETCH(QString, uptedAfter);
        CY_SCRATCH_SERVER(s);
        // The row for 0.9 carries another flag and must not be the one offered. With an empty
        // version the table gets no rows, which stands for a server that has published nothing.
        if (!serverVersion.isEmpty())
            QVERIFY(s.gateway().writeAll({Sql("INSERT INTO version (version,flag) VALUES ('0.9',1)"),
                                            Sql("INSERT INTO version (version,flag) VALUES (?,2)", {serverVersion})}));
        writeSettings(s.paths(), ini);
        RecordingMessages messages;
        // The answer is prepared in the rows that expect no question as well. A question that
        // comes up there still fails the test, through the comparison of the recorded questions.
        messages.answers = {answer};
        LoginScreen screen(s.gateway(), s.paths());
        QCOMPARE(messages.questions, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(screen.started.size(), updaterStarted ? 1 : 0);
        // The list of started programs is empty unless an update was accepted, so its first entry
        // is read only then. The name is compared without its extension.
        if (updaterStarted)
            QCOMPARE(QFileInfo(screen.started.first()).completeBaseName(), QStringLiteral("更新器"));
        const AppSettings settings(s.paths());
        QCOMPARE(settings.version(), versionAfter);
        QCOMPARE(settings.upted(), uptedAfter);
        QVERIFY(!child<QLabel>(&screen.login, QStringLiteral("pnlChk"))->isVisible());
        // No row may leave a gateway error behind, including the one where the server has no
        // version to offer.
        QCOMPARE(s.errors().messages(), QStringList());
    }

    void signUpChecks_data()
    {
        QTest::addColumn<QStringList>("form"); // name, address, contact, tel, password
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("standardDialog");
        // The fields are checked in the order contact, clinic name, phone, password. Name, phone
        // and password are faulty here too, and the contact is still the one reported.
        QTest::newRow("contact missing") << QStringList{"", "", " ", "", ""} << "联系人没有填写" << true;
        // Eleven characters are too many for a contact, and this is reported with the same words
        // as a missing one.
        QTest::newRow("contact too long") << QStringList{"馆", "", "12345678901", "", ""} << "联系人没有填写" << true;
        QTest::newRow("name missing") << QStringList{" ", "", "张三", "", ""} << "中医馆名称没有填写" << false;
        QTest::newRow("name too long") << QStringList{QString(21, QChar(u'馆')), "", "张三", "", ""} << "中医馆名称字数太多" << false;
        QTest::newRow("phone not 11") << QStringList{"新馆", "", "张三", "1380000000", ""} << "电话号码为11位" << false;
        QTest::newRow("phone with letters") << QStringList{"新馆", "", "张三", "1380000abcd", ""} << "电话号码为11位" << false;
        // The spaces at the ends do not count: five characters typed leave 123, which is one short
        // of the four required.
        QTest::newRow("password short") << QStringList{"新馆", "", "张三", "13700000000", " 123 "} << "密码不能小于4位" << false;
        // One character over the limit; signUpStoresClinicAccountAndPrices shows that fifteen are
        // accepted.
        QTest::newRow("password 16") << QStringList{"新馆", "", "张三", "13700000000", QString(16, QLatin1Char('a'))}
                                     << "密码长度不能超过15位" << false;
        // The clinic's details are those of the first seeded clinic. Its password differs, so the
        // password plays no part in recognising a registration.
        QTest::newRow("already registered") << QStringList{"澄砚堂", "杭州", "张医生", "13800000000", "1234"}
                                            << "已注册，请与服务商联系" << false;
        // Spaces and dashes as people type a phone number are not part of it.
        QTest::newRow("already registered, phone as typed")
            << QStringList{"澄砚堂", "杭州", "张医生", " 138 0000-0000", "1234"} << "已注册，请与服务商联系" << false;
    }
    void signUpChecks()
    {
        QFETCH(QStringList, form);
        QFETCH(QString, message);
        QFETCH(bool, standardDialog);
        CY_SCRATCH_SERVER(s);
        QVERIFY(fixture::seedClinics(s.gateway()));
        RecordingMessages messages;
        TRegUnitsFrm dialog(s.gateway(), fixture::cipher());
        fillSignUp(dialog, form);
        dialog.pnlLoginClick();
        // The two contact checks use the standard message box and the others the program's own.
        // The message must turn up in the expected list, and the other list must stay empty.
        QCOMPARE(standardDialog ? messages.standard : messages.shown, QStringList{message});
        QCOMPARE((standardDialog ? messages.shown : messages.standard), QStringList());
        // Still the two seeded clinics: a refused form may not leave a clinic row behind.
        QCOMPARE(count(s.gateway(), QStringLiteral("shop")), 2);
    }

    void signUpStoresClinicAccountAndPrices()
    {
        CY_SCRATCH_SERVER(s);
        QVERIFY(fixture::seedClinics(s.gateway()));
        RecordingMessages messages;
        TRegUnitsFrm dialog(s.gateway(), fixture::cipher());
        // The phone as typed, with a space and a dash; a fifteen-character password is accepted.
        const QStringList form{"仁心堂", "上海路1号", "赵医生", "137 0000-0001", "abcdefghijklmno"};
        fillSignUp(dialog, form);
        dialog.pnlLoginClick();
        QCOMPARE(messages.shown, QStringList{"注册成功"});

        Result<ResultSet> rs = s.gateway().query(Sql("SELECT id,contactName,address FROM shop WHERE name = ?", {"仁心堂"}));
        QVERIFY(rs && rs->recordCount() == 1);
        // The id is assigned by the server, and the reads below use it to look at the new clinic's
        // rows alone.
        const int clinic = rs->integer("id");
        QCOMPARE(rs->text("address"), QStringLiteral("上海路1号"));
        rs = s.gateway().query(Sql("SELECT shopName,name,userid,pwd,address,type FROM [user] WHERE shopId = ?", {clinic}));
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->text("shopName"), QStringLiteral("仁心堂"));
        QCOMPARE(rs->text("name"), QStringLiteral("赵医生"));
        // The login name is the phone reduced to its digits, the same form in which the login
        // window looks it up.
        QCOMPARE(rs->text("userid"), QStringLiteral("13700000001"));
        QCOMPARE(rs->text("pwd"), fixture::cipher().EnCrypt(QStringLiteral("abcdefghijklmno")));
        QCOMPARE(rs->integer("type"), 1);
        rs = s.gateway().query(Sql("SELECT name,price FROM ope_shop WHERE shopId = ? ORDER BY OpeId", {clinic}));
        // The template clinic has two treatments, but a new clinic receives one of them with its
        // price. The herbs below behave alike: one row out of three, stock included.
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->text("name"), QStringLiteral("针刺"));
        QCOMPARE(rs->number("price"), 30.0);
        rs = s.gateway().query(Sql("SELECT name,price,stock FROM herb_shop WHERE shopId = ? ORDER BY Id", {clinic}));
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->text("name"), QStringLiteral("黄芩"));
        QCOMPARE(rs->number("price"), 0.5);
        QCOMPARE(rs->number("stock"), 100.0);

        // The dialog still holds the same form after a success, so a second click repeats the
        // sign-up and must be recognised as already registered.
        dialog.pnlLoginClick();
        QCOMPARE(messages.shown.last(), QStringLiteral("已注册，请与服务商联系"));

        // A new clinic whose phone is the login of another clinic's staff account
        // could never log in: refused, and nothing is stored.
        fillSignUp(dialog, {"济世堂", "南京路2号", "钱医生", fixture::StaffPhone, "123456"});
        dialog.pnlLoginClick();
        QCOMPARE(messages.shown.last(), QStringLiteral("该手机号已注册"));
        // The two seeded clinics and 仁心堂. The refused one was not stored, although its name and
        // address were new.
        QCOMPARE(count(s.gateway(), QStringLiteral("shop")), 3);
    }

    void failedSignUpLeavesNothing()
    {
        CY_SCRATCH_SERVER(s);
        QVERIFY(fixture::seedClinics(s.gateway()));
        auto db = s.connect();
        QString openError;
        QVERIFY2(db->open(&openError), qPrintable(openError));
        QSqlQuery query(db->database());
        QString error;
        // Without this table the copy of the herb prices cannot succeed, while the tables for the
        // clinic, the account and the treatments are still there. The sign-up has to take back
        // whatever it has written to them.
        QVERIFY2(db->exec(query, Sql("DROP TABLE herb_shop"), &error), qPrintable(error));
        RecordingMessages messages;
        TRegUnitsFrm dialog(s.gateway(), fixture::cipher());
        const QStringList form{"仁心堂", "上海路1号", "赵医生", "13600000000", "abcd"};
        fillSignUp(dialog, form);
        dialog.pnlLoginClick();
        QCOMPARE(messages.shown, QStringList{"注册失败"});
        // The counts go through the gateway's own connection, so rows of a transaction left open
        // would be seen here. They must equal what seedClinics stored: two clinics, two
        // treatments, three accounts.
        QCOMPARE(count(s.gateway(), QStringLiteral("shop")), 2);
        QCOMPARE(count(s.gateway(), QStringLiteral("ope_shop")), 2);
        QCOMPARE(count(s.gateway(), QStringLiteral("[user]")), 3);
        // The failed write is told by the dialog alone; a report in the sink as well would tell
        // the user twice.
        QCOMPARE(s.errors().messages(), QStringList());
    }

    // Every statement of a sign-up made to fail in turn: the user is told and
    // nothing of the clinic is stored; the run that meets no fault signs it up.
    void signUpFailingAtEachStatementStoresNothing()
    {
        CY_SCRATCH_SERVER(s);
        QVERIFY(fixture::seedClinics(s.gateway()));
        RecordingMessages messages;
        TRegUnitsFrm dialog(s.gateway(), fixture::cipher());
        // One snapshot of the four tables a sign-up writes to, in a fixed order that the last
        // comparison relies on.
        const auto stored = [&] {
            return QList<int>{count(s.gateway(), QStringLiteral("shop")), count(s.gateway(), QStringLiteral("[user]")),
                              count(s.gateway(), QStringLiteral("herb_shop")), count(s.gateway(), QStringLiteral("ope_shop"))};
        };
        const QList<int> before = stored();
        QStringList told;
        int failed = 0;
        // The first callback makes one attempt under the given fault plan and returns whether it
        // signed the clinic up. The second checks that a failed attempt changed none of the four
        // counts.
        const QString fault = testsupport::failEachStatement(
            [&](const DbConnection::FaultPlan &plan) {
                const qsizetype reports = s.errors().reports.size();
                s.gateway().setCentralFaultPlan(plan);
                fillSignUp(dialog, {"仁心堂", "上海路1号", "赵医生", "13700000001", "abcdefg"});
                dialog.pnlLoginClick();
                // The plan is lifted before anything is counted, because the counts use the same
                // gateway and would otherwise run into the fault themselves.
                s.gateway().setCentralFaultPlan({});
                // A failed read is told by the gateway's report, the rest by the dialog.
                const QString said = messages.shown.value(messages.shown.size() - 1);
                // When the dialog said nothing but the gateway added a report during this attempt,
                // the user was told of a failed read. When neither spoke, the empty text stays in
                // the list and fails the check after the loop.
                told << (said.isEmpty() && s.errors().reports.size() > reports ? QStringLiteral("读取失败") : said);
                // Emptied after each attempt, so a silent failure cannot borrow the message of the
                // attempt before it.
                messages.shown.clear();
                return told.last() == QStringLiteral("注册成功");
            },
            [&] { return stored() == before; }, testsupport::NthStatement::Counting::Statements, &failed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(failed >= 6); // two reads, BEGIN, four writes, COMMIT
        QVERIFY2(!told.contains(QString()), qPrintable(told.join(u',')));
        // The one successful attempt adds a single row to each table: the clinic, its account, one
        // herb and one treatment. More would mean that an earlier attempt had left something.
        QCOMPARE(stored(), (QList<int>{before[0] + 1, before[1] + 1, before[2] + 1, before[3] + 1}));
    }

    void passwordChange()
    {
        CY_SCRATCH_SERVER(s);
        QVERIFY(fixture::seedClinics(s.gateway()));
        RecordingMessages messages;
        writeSettings(s.paths(), QStringLiteral("[Version]\nupted=1\n"));
        LoginScreen screen(s.gateway(), s.paths());
        // The tick is set so that the settings file holds a remembered password, which the change
        // further down must bring up to date.
        screen.logIn(fixture::OwnerPhone, fixture::OwnerPassword, true);
        QCOMPARE(screen.session.login().UserId, QStringLiteral("1"));

        // The dialog gets a function and not the text, so it asks the login window for the typed
        // password when it needs it.
        TUptPwdFrm dialog(s.gateway(), fixture::cipher(), [&] { return screen.login.typedPassword(); },
                          screen.session.login().UserId);
        connect(&dialog, &TUptPwdFrm::passwordChanged, &screen.login, &TLoginFrm::rememberChangedPassword);
        auto *oldBox = child<QLineEdit>(&dialog, QStringLiteral("edtPwd_old"));
        auto *newBox = child<QLineEdit>(&dialog, QStringLiteral("edtPwd_new"));
        // Each opening is clean: empty boxes, the close image not left hot by the closing click.
        oldBox->setText(QStringLiteral("typed"));
        newBox->setText(QStringLiteral("typed"));
        look::setHot(child<ClickLabel>(&dialog, QStringLiteral("imgClose")), true);
        dialog.show();
        QCOMPARE(oldBox->text() + newBox->text(), QString());
        QVERIFY(!look::isHot(child<ClickLabel>(&dialog, QStringLiteral("imgClose"))));
        dialog.hide();
        // Each call has to bring up a message. Taking it off the list ensures that the next
        // comparison sees its own message and not an older one.
        auto change = [&](const QString &oldPwd, const QString &newPwd) {
            oldBox->setText(oldPwd);
            newBox->setText(newPwd);
            dialog.pnlSaveClick();
            return messages.shown.takeLast();
        };
        QCOMPARE(change(fixture::OwnerPassword, QStringLiteral("12345")), QStringLiteral("密码长度不能小于6位"));
        // Six characters were typed, but they are all spaces, so nothing is left to meet the
        // minimum of six.
        QCOMPARE(change(fixture::OwnerPassword, QStringLiteral("      ")), QStringLiteral("密码长度不能小于6位"));
        QCOMPARE(change(QStringLiteral("000000"), QStringLiteral("new-pass")), QStringLiteral("旧密码不相符"));
        // The spaces around the new password are dropped before it is stored, as the value read
        // from the table below shows.
        QCOMPARE(change(fixture::OwnerPassword, QStringLiteral(" new-pass ")), QStringLiteral("保存成功"));

        // A second connection reads the table, so the new password must really have been committed
        // and not just be visible to the connection that wrote it.
        auto db = s.connect();
        QString openError;
        QVERIFY2(db->open(&openError), qPrintable(openError));
        QCOMPARE(storedPwd(*db, 1), fixture::cipher().EnCrypt(QStringLiteral("new-pass")));
        // The other clinic's account keeps its password.
        QCOMPARE(storedPwd(*db, 3), fixture::cipher().EnCrypt(QStringLiteral("abcdef")));
        // The remembered password follows, so the next start does not fill in a stale one.
        QCOMPARE(accounts::rememberedPassword(fixture::cipher(), AppSettings(s.paths()).loginPassword()),
                 std::optional<QString>(QStringLiteral("new-pass")));
        // A second change in the same run still expects the password typed at login.
        QCOMPARE(change(QStringLiteral("new-pass"), QStringLiteral("third-pass")), QStringLiteral("旧密码不相符"));
        // The old password is compared with the one typed at login, which is still the first one
        // even though the table already holds new-pass.
        QCOMPARE(change(fixture::OwnerPassword, QStringLiteral("third-pass")), QStringLiteral("保存成功"));

        // An account removed meanwhile: nothing changed, nothing reported as saved.
        TUptPwdFrm removed(s.gateway(), fixture::cipher(), [&] { return screen.login.typedPassword(); },
                           QStringLiteral("999"));
        // The old password is right and the new one long enough, so the failure can only come from
        // storing it: no account has the id 999.
        child<QLineEdit>(&removed, QStringLiteral("edtPwd_old"))->setText(fixture::OwnerPassword);
        child<QLineEdit>(&removed, QStringLiteral("edtPwd_new"))->setText(QStringLiteral("fourth-pass"));
        removed.pnlSaveClick();
        QCOMPARE(messages.shown.takeLast(), QStringLiteral("保存失败"));
    }

    void workstationStartsWithLogin()
    {
        CY_SCRATCH_SERVER(s);
        QVERIFY(fixture::seedClinics(s.gateway()));
        AppSettings settings(s.paths());
        // Workstation is given nothing but the paths, so the server has to be in the settings file
        // before it is constructed.
        settings.setServer(s.config());
        settings.file().writeString(QStringLiteral("DBTYPE"), QStringLiteral("SqlLiteTag"), QStringLiteral("1"));
        settings.setUpted(QStringLiteral("1"));
        RecordingMessages messages;
        Workstation workstation(s.paths());
        // Attached between construction and start(), so the version check that start() sets off
        // cannot be missed.
        QSignalSpy versionChecks(&workstation.loginWindow(), &TLoginFrm::versionChecked);
        workstation.start();
        QVERIFY(workstation.loginWindow().isVisible());
        // The login window blocks the rest of the program, and the main window stays hidden until
        // the login has succeeded.
        QCOMPARE(workstation.loginWindow().windowModality(), Qt::ApplicationModal);
        QVERIFY(!workstation.mainWindow().isVisible());
        waitForVersionCheck(versionChecks);
        child<QLineEdit>(&workstation.loginWindow(), QStringLiteral("edtName"))->setText(fixture::OwnerPhone);
        child<QLineEdit>(&workstation.loginWindow(), QStringLiteral("edtPwd"))->setText(fixture::OwnerPassword);
        workstation.loginWindow().pnlLoginClick();
        QVERIFY(workstation.mainWindow().isVisible());
        QVERIFY(workstation.session().webSql());
        QCOMPARE(child<QAction>(workstation.mainWindow().functionMenu(), QStringLiteral("nUser"))->text(),
                 QStringLiteral("澄砚堂/张医生"));
        // The three steps load the (empty) knowledge and the clinic's price list.
        auto *aiLabel = child<QLabel>(&workstation.mainWindow(), QStringLiteral("lblAI"));
        // Loading goes on after the login returns, so this label is waited for. The two labels
        // after it are compared at once: they must be ticked by the time this one is.
        QTRY_COMPARE(aiLabel->text(), QStringLiteral("AI数据  √"));
        QCOMPARE(child<QLabel>(&workstation.mainWindow(), QStringLiteral("lblReBaseData"))->text(),
                 QStringLiteral("基础数据  √"));
        QCOMPARE(child<QLabel>(&workstation.mainWindow(), QStringLiteral("lblReHerb"))->text(),
                 QStringLiteral("中药数据  √"));
        QVERIFY(!workstation.mainWindow().loadPanel()->isVisible());
        // Herb 1 of clinic 1 is the first herb row of seedClinics, so finding its name shows that
        // the session loaded the price list of the clinic that logged in.
        QCOMPARE(workstation.session().prices().GetHerbNameById(QStringLiteral("1")), QStringLiteral("黄芩"));

        // "修改密码" opens the password change at the main window's right edge, under the top bar.
        TMainWinFrm &main = workstation.mainWindow();
        child<QAction>(main.functionMenu(), QStringLiteral("N2"))->trigger();
        auto *password = main.findChild<TUptPwdFrm *>();
        QVERIFY(password && password->isVisible());
        // The dialog is a window of its own, so the place is worked out in screen coordinates. In
        // a main window 1200 wide, a dialog 300 wide starts at 895, which leaves a gap of 5 to the
        // right edge.
        QCOMPARE(password->pos(), main.mapToGlobal(QPoint(main.width() - password->width() - 5, 50)));
        QCOMPARE(messages.shown, QStringList());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
