/*
 * Runs an update against a local server to catch the updater window idle, halfway and finished. A
 * key pair made for this run signs a small release; the public key and the server's address go
 * into the settings before the window is created. The server holds the archive back partway, which
 * keeps the window still for the second picture, and resume lets the rest through. The collected
 * messages tell when the update has ended and whether it succeeded.
 */
#include "Shots.h"

#include "data/AppSettings.h"
#include "support/ReleaseServer.h"
#include "updater/Release.h"
#include "updater/ReleaseArchive.h"
#include "updater/ReleaseSignature.h"
#include "updater/TForm1.h"
#include "updater/UpdaterMessages.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

// The updater before, during and after an update from a loopback update server.
namespace {

// Keeps the texts as well as printing them, so the shot can wait for the end of the update without
// a box blocking it.
class PrintedUpdaterMessages : public UpdaterMessages
{
public:
    void showMessage(const QString &text) override
    {
        std::printf("updater message: %s\n", qUtf8Printable(text));
        shown.append(text);
    }
    QStringList shown;
};

bool writeFile(const QString &path, const QByteArray &data)
{
    // Creates the parent folders first, because opening a file for writing does not.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // write returns the number of bytes taken, or -1 on error, so the comparison also catches a
    // short write.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A signed release of a workstation that does nothing and a knowledge file of
// random bytes, large enough for the progress bar to show.
bool makeRelease(const QDir &dir, const QByteArray &privateKey, QByteArray *archive, QByteArray *signature)
{
    // Left uninitialized because the next line overwrites it: 2,000,000 bytes are exactly 500,000
    // values of four bytes. Random data hardly compresses, so the archive stays about this large.
    QByteArray knowledge(2'000'000, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(knowledge.data()), knowledge.size() / 4);
    const QList<archive::Entry> entries = {
        {release::workstationExecutable(), dir.filePath(QStringLiteral("ws")),
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner},
        {QStringLiteral("db/cy.db"), dir.filePath(QStringLiteral("cy.db"))}};
    const QString zip = dir.filePath(QStringLiteral("release.zip"));
    QString error;
    // The source files have to be on disk before the archive is written from the entries.
    if (!writeFile(entries[0].sourceFile, "#!/bin/sh\n") || !writeFile(entries[1].sourceFile, knowledge)
        || !archive::write(zip, entries, &error))
        return false;
    // The signature covers the finished zip file, and the same file is then read back unchanged
    // for the server.
    const auto signed_ = signature::signFile(privateKey, zip, &error);
    QFile file(zip);
    if (!signed_ || !file.open(QIODevice::ReadOnly))
        return false;
    *archive = file.readAll();
    *signature = *signed_;
    return true;
}

} // namespace

bool shootUpdater(ShotSheet &sheet)
{
    QTemporaryDir installation;
    QTemporaryDir work;
    const auto key = signature::generateKeyPair(nullptr);
    QByteArray archive;
    QByteArray signature;
    if (!key || !makeRelease(QDir(work.path()), key->privateKeyPem, &archive, &signature))
        return false;

    ReleaseServer server;
    if (!server.listen())
        return false;
    server.serveRelease(archive, signature);
    // Follows serveRelease to replace its answer for the archive path. For an archive of 2,000,000
    // bytes, three fifths are 1,200,000, which lies beyond the half that the wait below asks for.
    server.setResponse(release::ArchiveUrlPath.toLatin1(), {200, archive, -1, archive.size() * 3 / 5});

    const AppPaths paths(installation.path());
    // The folder is created before the settings and the window use the new installation.
    QDir().mkpath(paths.dbDir());
    AppSettings settings(paths);
    settings.file().writeString(QStringLiteral("UPDATE"), QStringLiteral("Url"), server.url().toString());
    settings.file().writeString(QStringLiteral("UPDATE"), QStringLiteral("PublicKey"), key->publicKeyText);

    PrintedUpdaterMessages messages;
    TForm1 window(paths, messages);
    auto *pb = window.findChild<QProgressBar *>(QStringLiteral("pb"));
    if (!sheet.save(&window, QStringLiteral("updater-1-idle")))
        return false;

    window.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    // The maximum is tested first because with a maximum of 0 the half is 0 too, and the wait
    // could end before anything has arrived.
    if (!ShotSheet::waitUntil([&] { return pb->maximum() > 0 && pb->value() >= pb->maximum() / 2; })
        || !sheet.save(&window, QStringLiteral("updater-2-downloading")))
        return false;

    server.resume();
    // Any message ends the wait, so a failed update returns false at once instead of running into
    // the timeout; the first text decides.
    return ShotSheet::waitUntil([&] { return !messages.shown.isEmpty(); })
        && messages.shown.constFirst() == TForm1::UpdateCompleted
        && sheet.save(&window, QStringLiteral("updater-3-done"));
}
