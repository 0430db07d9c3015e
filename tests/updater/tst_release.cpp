#include "support/ProgramRun.h"
#include "updater/Release.h"
#include "updater/ReleaseArchive.h"
#include "updater/ReleaseSignature.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// `cytool release` and `cytool release keygen`, run as an administrator runs them.
class TestRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void keygenWritesAKeyPairAndNeverOverwritesIt()
    {
        QCOMPARE(cytool({QStringLiteral("release"), QStringLiteral("keygen"), QStringLiteral("--out"), m_dir->path(),
                         QStringLiteral("--json")}),
                 0);
        const QJsonObject result = QJsonDocument::fromJson(m_output).object();
        const QString publicKey = result.value(QStringLiteral("publicKey")).toString();
        QCOMPARE(QByteArray::fromBase64(publicKey.toLatin1()).size(), 32);
        QCOMPARE(file(QStringLiteral("release.pub")).trimmed(), publicKey.toLatin1());
        QVERIFY(file(QStringLiteral("release.key")).startsWith("-----BEGIN PRIVATE KEY-----"));
        QCOMPARE(QFile::permissions(path(QStringLiteral("release.key"))) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        const QByteArray key = file(QStringLiteral("release.key"));
        QCOMPARE(cytool({QStringLiteral("release"), QStringLiteral("keygen"), QStringLiteral("--out"), m_dir->path()}), 2);
        QCOMPARE(file(QStringLiteral("release.key")), key);
    }

    void releaseHoldsTheBuildAndVerifies_data()
    {
        QTest::addColumn<bool>("withLocMdb");
        QTest::newRow("with loc.mdb") << true;
        QTest::newRow("without loc.mdb") << false;
    }

    void releaseHoldsTheBuildAndVerifies()
    {
        QFETCH(bool, withLocMdb);
        const QString publicKey = makeKey();
        makeBuild(withLocMdb);

        QCOMPARE(cytool({QStringLiteral("release"), QStringLiteral("--from"), path(QStringLiteral("build")),
                         QStringLiteral("--key"), path(QStringLiteral("release.key")), QStringLiteral("--out"), m_dir->path(),
                         QStringLiteral("--json")}),
                 0);
        const QJsonObject result = QJsonDocument::fromJson(m_output).object();
        QStringList expected{release::workstationExecutable(), QStringLiteral("db/cy.db")};
        if (withLocMdb)
            expected.insert(1, QStringLiteral("db/loc.mdb"));
        QCOMPARE(result.value(QStringLiteral("entries")).toVariant().toStringList(), expected);

        QString error;
        QVERIFY2(signature::verifyFile(publicKey, path(release::ArchiveFile), file(release::SignatureFile), &error),
                 qPrintable(error));
        QVERIFY2(archive::unpack(path(release::ArchiveFile), path(QStringLiteral("unpacked")), &error), qPrintable(error));
        for (const QString &name : expected)
            QCOMPARE(file(QStringLiteral("unpacked/") + name), file(QStringLiteral("build/") + name));
        QVERIFY(QFile::permissions(path(QStringLiteral("unpacked/") + release::workstationExecutable()))
                    .testFlag(QFileDevice::ExeOwner));
    }

    void releaseRefusesAnIncompleteBuildOrABadKey()
    {
        makeKey();
        makeBuild(false);
        const QStringList args{QStringLiteral("release"), QStringLiteral("--from"), path(QStringLiteral("build")),
                               QStringLiteral("--key"), path(QStringLiteral("release.key")), QStringLiteral("--out"), m_dir->path()};
        QVERIFY(QFile::remove(path(QStringLiteral("build/db/cy.db"))));
        QCOMPARE(cytool(args), 2);
        QVERIFY(m_errors.contains("cy.db is missing"));

        makeBuild(false);
        QVERIFY(QFile::remove(path(QStringLiteral("release.key"))));
        QVERIFY(write(QStringLiteral("release.key"), "not a key"));
        QCOMPARE(cytool(args), 2);
        QVERIFY(!QFile::exists(path(release::ArchiveFile)));
    }

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    QByteArray file(const QString &relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool write(const QString &relative, const QByteArray &data) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile f(path(relative));
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }

    int cytool(const QStringList &args)
    {
        const testsupport::ProgramRun run = testsupport::runProgram(QStringLiteral(CYTOOL_PATH), args);
        m_output = run.output;
        m_errors = run.errors;
        return run.exitCode;
    }

    QString makeKey()
    {
        cytool({QStringLiteral("release"), QStringLiteral("keygen"), QStringLiteral("--out"), m_dir->path(), QStringLiteral("--json")});
        return QJsonDocument::fromJson(m_output).object().value(QStringLiteral("publicKey")).toString();
    }

    void makeBuild(bool withLocMdb) const
    {
        write(QStringLiteral("build/") + release::workstationExecutable(), "#!/bin/sh\n");
        QFile::setPermissions(path(QStringLiteral("build/") + release::workstationExecutable()),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        write(QStringLiteral("build/db/cy.db"), QByteArray(70000, 'k'));
        if (withLocMdb)
            write(QStringLiteral("build/db/loc.mdb"), "loc");
        write(QStringLiteral("build/db/set.ini"), "[Version]\nversion=v1\n"); // never part of a release
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_output;
    QByteArray m_errors;
};

QTEST_GUILESS_MAIN(TestRelease)
#include "tst_release.moc"
