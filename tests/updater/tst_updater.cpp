#include "data/AppSettings.h"
#include "support/ReleaseServer.h"
#include "support/Widgets.h"
#include "updater/ProcessFinder.h"
#include "updater/Release.h"
#include "updater/ReleaseArchive.h"
#include "updater/ReleaseSignature.h"
#include "updater/TForm1.h"
#include "updater/UpdaterMessages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

namespace {

const QString Workstation = release::workstationExecutable();
const QString LocMdb = QStringLiteral("db/loc.mdb");
const QString CyDb = QStringLiteral("db/cy.db");

// The new workstation leaves a mark in its working folder when it is started.
const QByteArray NewWorkstation = "#!/bin/sh\necho started > started\n";

class RecordingMessages : public UpdaterMessages
{
public:
    void showMessage(const QString &text) override { shown.append(text); }
    QStringList shown;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A signed release made from named contents, as the release tool makes one.
struct Release
{
    QByteArray archive;
    QByteArray signature;
};

Release makeRelease(const QList<std::pair<QString, QByteArray>> &files, const QByteArray &privateKey)
{
    QTemporaryDir dir;
    QList<archive::Entry> entries;
    for (int i = 0; i < files.size(); ++i) {
        const QString source = dir.filePath(QString::number(i));
        writeFile(source, files[i].second);
        entries.append({files[i].first, source});
    }
    entries.first().permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QString zip = dir.filePath(QStringLiteral("r.zip"));
    QString error;
    if (!archive::write(zip, entries, &error))
        qFatal("cannot write the release: %s", qPrintable(error));
    return {readAll(zip), signature::signFile(privateKey, zip, &error).value_or(QByteArray())};
}

QByteArray signBytes(const QByteArray &data, const QByteArray &privateKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    writeFile(path, data);
    return signature::signFile(privateKey, path, nullptr).value_or(QByteArray());
}

// Flips a byte in the stored data of the archive's last entry, so that only
// reading that entry fails.
QByteArray corruptLastEntry(QByteArray zip)
{
    qsizetype header = 0;
    qsizetype last = 0;
    while (zip.mid(header, 4) == QByteArray("PK\x03\x04", 4)) {
        last = header;
        const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
        const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
        header += 30 + u16(header + 26) + u16(header + 28) + u32(header + 18);
    }
    const qsizetype data = last + 30 + qFromLittleEndian<quint16>(zip.constData() + last + 26)
                         + qFromLittleEndian<quint16>(zip.constData() + last + 28);
    zip[data + 2] = char(zip[data + 2] ^ 0x5a);
    return zip;
}

// Gives an archive that has no comment yet a comment: other bytes, still a
// well-formed archive that unpacks as before.
QByteArray withComment(QByteArray zip, const QByteArray &comment)
{
    const qsizetype commentLength = zip.size() - 2; // the end record's last field
    qToLittleEndian<quint16>(quint16(comment.size()), zip.data() + commentLength);
    return zip + comment;
}

// A copy of a harmless program started under the name the updater looks for.
class FakeWorkstation
{
public:
    explicit FakeWorkstation(const QString &processName) : m_name(processName) {}
    bool start()
    {
        const QString path = m_dir.filePath(m_name);
        if (!QFile::exists(path) && !QFile::copy(QStringLiteral("/bin/sleep"), path))
            return false;
        m_process.start(path, {QStringLiteral("60")});
        return m_process.waitForStarted();
    }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    ~FakeWorkstation() { stop(); }

private:
    QString m_name;
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const auto key = signature::generateKeyPair(nullptr);
        const auto otherKey = signature::generateKeyPair(nullptr);
        QVERIFY(key && otherKey);
        m_key = *key;
        m_otherKey = *otherKey;
    }

    void init()
    {
        m_sandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_sandbox->path()).mkdir(QStringLiteral("installation")));
        m_server = std::make_unique<ReleaseServer>();
        QVERIFY(m_server->listen());
        QVERIFY(writeFile(path(Workstation), "#!/bin/sh\necho old\n"));
        QVERIFY(writeFile(path(LocMdb), "old loc.mdb"));
        QVERIFY(writeFile(path(CyDb), "old cy.db"));
        AppSettings settings(path(QStringLiteral("db/set.ini")));
        settings.setVersion(QStringLiteral("v2"));
        settings.setUpted(QStringLiteral("0"));
        settings.setVersionDate(QStringLiteral("20200101"));
        settings.file().writeString(QStringLiteral("UPDATE"), QStringLiteral("Url"), m_server->url().toString());
        settings.file().writeString(QStringLiteral("UPDATE"), QStringLiteral("PublicKey"), m_key.publicKeyText);
        m_messages.shown.clear();
        m_form = std::make_unique<TForm1>(AppPaths(root()), m_messages, m_workstationProcess);
        m_form->show();
    }

    void cleanup()
    {
        m_form.reset();
        m_server.reset();
        m_sandbox.reset();
    }

    void goodReleaseInstallsAndStartsTheWorkstation()
    {
        const Release r = makeRelease({{Workstation, NewWorkstation}, {LocMdb, "new loc.mdb"}, {CyDb, "new cy.db"}},
                                      m_key.privateKeyPem);
        m_server->serveRelease(r.archive, r.signature);

        QCOMPARE(update(), TForm1::UpdateCompleted);

        QCOMPARE(readAll(path(Workstation)), NewWorkstation);
        QCOMPARE(readAll(path(LocMdb)), QByteArray("new loc.mdb"));
        QCOMPARE(readAll(path(CyDb)), QByteArray("new cy.db"));
        QVERIFY(QFileInfo(path(Workstation)).permissions().testFlag(QFileDevice::ExeOwner));
        const AppSettings settings(path(QStringLiteral("db/set.ini")));
        QCOMPARE(settings.upted(), QStringLiteral("1"));
        QCOMPARE(settings.versionDate(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(settings.version(), QStringLiteral("v2")); // the workstation's key, untouched
        QVERIFY(!QFile::exists(path(release::ArchiveFile)));
        QVERIFY(!QFile::exists(path(release::SignatureFile)));
        QTRY_COMPARE(readAll(path(QStringLiteral("started"))), QByteArray("started\n"));

        // Both files asked for in the updater's manner; the bar ends at the announced length.
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->requests()[0].path, release::ArchiveUrlPath.toLatin1());
        QCOMPARE(m_server->requests()[1].path, release::SignatureUrlPath.toLatin1());
        QCOMPARE(m_server->requests()[0].headers.value("accept"), QByteArray("text/html, */*"));
        QCOMPARE(m_server->requests()[0].headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        const auto *pb = child<QProgressBar>(m_form.get(), QStringLiteral("pb"));
        QCOMPARE(pb->maximum(), int(r.archive.size()));
        QCOMPARE(pb->value(), int(r.archive.size()));
        QVERIFY(child<QPushButton>(m_form.get(), QStringLiteral("btn1"))->isEnabled());
    }

    void archiveWithoutCyDbKeepsTheInstalledOne()
    {
        // Left over from an earlier unpacking; this archive does not hold it.
        QVERIFY(writeFile(path(release::StageFolder + QStringLiteral("/db/cy.db")), "stale cy.db"));
        const Release r = makeRelease({{Workstation, NewWorkstation}, {LocMdb, "new loc.mdb"}}, m_key.privateKeyPem);
        m_server->serveRelease(r.archive, r.signature);

        QCOMPARE(update(), TForm1::UpdateCompleted);

        QCOMPARE(readAll(path(Workstation)), NewWorkstation);
        QCOMPARE(readAll(path(LocMdb)), QByteArray("new loc.mdb"));
        QCOMPARE(readAll(path(CyDb)), QByteArray("old cy.db"));
    }

    void failedUpdateLeavesTheInstallation_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("signed by another key") << "otherKey" << "签名无效";
        QTest::newRow("changed after signing") << "changedAfterSigning" << "签名无效";
        QTest::newRow("no public key set") << "noPublicKey" << "未设置更新公钥";
        QTest::newRow("no signature on the server") << "noSignature" << "下载失败";
        QTest::newRow("archive not on the server") << "noArchive" << "下载失败";
        QTest::newRow("download cut short") << "truncated" << "下载失败";
        QTest::newRow("no connection") << "noServer" << "下载失败";
        QTest::newRow("no update server set") << "noUrl" << "没有设置更新服务器";
        QTest::newRow("entry ../x") << "parentEntry" << "不允许的路径";
        QTest::newRow("absolute entry") << "absoluteEntry" << "不允许的路径";
        QTest::newRow("not an archive") << "notZip" << "无法解压";
        QTest::newRow("damaged entry") << "damaged" << "无法解压";
        // The new program is written beside the old one, then loc.mdb cannot be: nothing is replaced.
        QTest::newRow("a target cannot be written") << "locIsFolder" << "无法写入";
    }

    void failedUpdateLeavesTheInstallation()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QList<std::pair<QString, QByteArray>> files = {{Workstation, NewWorkstation}, {LocMdb, "new loc.mdb"},
                                                       {CyDb, QByteArray(100000, 'c')}};
        // Out of the stage folder into the installation folder, and out of that.
        if (fault == QLatin1String("parentEntry"))
            files.append({QStringLiteral("../x"), "outside"});
        if (fault == QLatin1String("absoluteEntry"))
            files.append({outside(), "outside"});
        Release r = makeRelease(files, m_key.privateKeyPem);
        if (fault == QLatin1String("otherKey"))
            r = makeRelease(files, m_otherKey.privateKeyPem);
        if (fault == QLatin1String("changedAfterSigning"))
            r.archive = withComment(r.archive, "changed");
        if (fault == QLatin1String("notZip"))
            r = {QByteArray(5000, 'z'), signBytes(QByteArray(5000, 'z'), m_key.privateKeyPem)};
        if (fault == QLatin1String("damaged")) {
            r.archive = corruptLastEntry(r.archive);
            r.signature = signBytes(r.archive, m_key.privateKeyPem);
        }
        m_server->serveRelease(r.archive, r.signature);
        if (fault == QLatin1String("noPublicKey"))
            AppSettings(path(QStringLiteral("db/set.ini"))).file().writeString(QStringLiteral("UPDATE"), QStringLiteral("PublicKey"), {});
        if (fault == QLatin1String("noSignature"))
            m_server->setResponse(release::SignatureUrlPath.toLatin1(), {404, "no"});
        if (fault == QLatin1String("noArchive"))
            m_server->setResponse(release::ArchiveUrlPath.toLatin1(), {404, "no"});
        if (fault == QLatin1String("truncated"))
            m_server->setResponse(release::ArchiveUrlPath.toLatin1(), {200, r.archive, r.archive.size() / 2});
        if (fault == QLatin1String("noUrl"))
            AppSettings(path(QStringLiteral("db/set.ini"))).file().writeString(QStringLiteral("UPDATE"), QStringLiteral("Url"), {});
        if (fault == QLatin1String("locIsFolder"))
            QVERIFY(QFile::remove(path(LocMdb)) && QDir().mkpath(path(LocMdb)));
        if (fault == QLatin1String("noServer"))
            m_server.reset(); // its port now refuses connections
        const QMap<QString, QByteArray> before = installation();

        const QString message = update();

        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(installation(), before);
        QVERIFY(!QFile::exists(path(release::ArchiveFile)));
        QVERIFY(!QFile::exists(path(release::SignatureFile)));
        QVERIFY(!QFile::exists(outside()));
        QVERIFY(!QFile::exists(path(QStringLiteral("x"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("started"))));
        QCOMPARE(QDir(root()).entryList(QDir::Files), QStringList{Workstation}); // no half-written copies
    }

    void refusesWhileTheWorkstationRuns()
    {
        const Release r = makeRelease({{Workstation, NewWorkstation}, {CyDb, "new cy.db"}}, m_key.privateKeyPem);
        m_server->serveRelease(r.archive, r.signature);
        const QMap<QString, QByteArray> before = installation();
        auto *btnUpt = child<QPushButton>(m_form.get(), QStringLiteral("btnUpt"));
        FakeWorkstation workstation(m_workstationProcess);
        QVERIFY(workstation.start());
        QVERIFY(FindProcess(m_workstationProcess));

        // At download: nothing is fetched.
        QCOMPARE(update(), TForm1::WorkstationRunning);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(btnUpt->isHidden());

        // At installation: the workstation started while the archive was on its way.
        workstation.stop();
        m_server->setResponse(release::ArchiveUrlPath.toLatin1(), {200, r.archive, -1, r.archive.size() / 2});
        m_messages.shown.clear();
        QTest::mouseClick(child<QPushButton>(m_form.get(), QStringLiteral("btn1")), Qt::LeftButton);
        // The bar follows the bytes received while the rest is held back.
        const auto *pb = child<QProgressBar>(m_form.get(), QStringLiteral("pb"));
        QTRY_COMPARE(pb->value(), int(r.archive.size() / 2));
        QCOMPARE(pb->maximum(), int(r.archive.size()));
        QVERIFY(workstation.start());
        m_server->resume();
        QTRY_COMPARE(m_messages.shown, QStringList{TForm1::WorkstationRunning});
        QVERIFY(btnUpt->isVisible());
        QCOMPARE(installation(), before);
        QVERIFY(QFile::exists(path(release::ArchiveFile)));

        // "更新" tries again once it is closed.
        workstation.stop();
        QTest::mouseClick(btnUpt, Qt::LeftButton);
        QTRY_COMPARE(m_messages.shown.size(), 2);
        QCOMPARE(m_messages.shown.last(), TForm1::UpdateCompleted);
        QCOMPARE(readAll(path(CyDb)), QByteArray("new cy.db"));
        QVERIFY(btnUpt->isHidden());
    }

    void processNamesCompareWithoutCase_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<bool>("matches");
        QTest::newRow("file name") << "/opt/cy/澄砚AI经方系统" << "澄砚AI经方系统" << true;
        QTest::newRow("other case") << "C:/cy/澄砚AI经方系统.EXE" << "澄砚ai经方系统.exe" << true;
        QTest::newRow("whole path") << "/opt/cy/澄砚AI经方系统" << "/OPT/CY/澄砚AI经方系统" << true;
        QTest::newRow("longer name") << "/opt/cy/澄砚AI经方系统2" << "澄砚AI经方系统" << false;
        QTest::newRow("unknown") << "" << "澄砚AI经方系统" << false;
    }

    void processNamesCompareWithoutCase()
    {
        QFETCH(QString, executable);
        QFETCH(QString, searched);
        QFETCH(bool, matches);
        QCOMPARE(process::executableMatches(executable, searched), matches);
    }

    void entryPathsStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("relative"); // empty: refused
        QTest::newRow("plain") << "db/cy.db" << "db/cy.db";
        QTest::newRow("backslashes") << "db\\cy.db" << "db/cy.db";
        QTest::newRow("folder") << "db/" << "db";
        QTest::newRow("parent") << "../x" << "";
        QTest::newRow("parent inside") << "db/../../x" << "";
        QTest::newRow("parent with backslash") << "..\\x" << "";
        QTest::newRow("absolute") << "/etc/x" << "";
        QTest::newRow("drive") << "C:/x" << "";
        QTest::newRow("empty") << "" << "";
    }

    void entryPathsStayInTheirFolder()
    {
        QFETCH(QString, entry);
        QFETCH(QString, relative);
        QCOMPARE(archive::safeRelativePath(entry).value_or(QString()), relative);
    }

private:
    // The installation folder, alone in a folder of this test's own.
    QString root() const { return m_sandbox->filePath(QStringLiteral("installation")); }
    QString path(const QString &relative) const { return root() + QLatin1Char('/') + relative; }
    // Beside the installation folder, where no archive entry may land.
    QString outside() const { return m_sandbox->filePath(QStringLiteral("x")); }

    // Clicks "获取新版本" and returns the message the updater ends with.
    QString update()
    {
        QTest::mouseClick(child<QPushButton>(m_form.get(), QStringLiteral("btn1")), Qt::LeftButton);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!m_messages.shown.isEmpty(), 20000); }();
        return m_messages.shown.value(0);
    }

    // Every installed file with its bytes, the settings file included.
    QMap<QString, QByteArray> installation() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &f : {Workstation, LocMdb, CyDb, QStringLiteral("db/set.ini")})
            files.insert(f, readAll(path(f)));
        return files;
    }

    signature::KeyPair m_key;
    signature::KeyPair m_otherKey;
    RecordingMessages m_messages;
    // A running program of this name holds the update back; unique to this run,
    // so that a workstation or another test run on the machine does not interfere.
    const QString m_workstationProcess = QStringLiteral("cy-workstation-%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<QTemporaryDir> m_sandbox;
    std::unique_ptr<ReleaseServer> m_server;
    std::unique_ptr<TForm1> m_form;
};

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
