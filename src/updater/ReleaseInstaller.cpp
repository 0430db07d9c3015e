/*
 * Puts a downloaded release into the installation folder in a fixed order: verify the archive's
 * signature, clear the stage folder, unpack, then replace the installed files. A step runs only
 * when the one before it succeeded, and a failure leaves through the error string. The paths come
 * from the stored root, so the object holds no state between calls. Deleting the download and the
 * stage folder is left to the caller.
 */
#include "updater/ReleaseInstaller.h"

#include "updater/Release.h"
#include "updater/ReleaseArchive.h"
#include "updater/ReleaseSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcInstall, "cy.updater.install", QtWarningMsg)

namespace {

// Copies in pieces of up to 64 KiB until a read returns 0, the end of the file. A read error or a
// short write gives false, and the caller then leaves the target uncommitted.
bool copyContents(QFile &from, QSaveFile &to)
{
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = from.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (to.write(buffer, n) != n)
            return false;
    }
}

constexpr QFileDevice::Permissions Executable = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
                                              | QFileDevice::ExeOther;

} // namespace

ReleaseInstaller::ReleaseInstaller(AppPaths paths)
    : m_paths(std::move(paths))
{
}

QString ReleaseInstaller::archivePath() const { return m_paths.file(release::ArchiveFile); }
QString ReleaseInstaller::signaturePath() const { return m_paths.file(release::SignatureFile); }
QString ReleaseInstaller::stageFolder() const { return m_paths.file(release::StageFolder); }

bool ReleaseInstaller::install(const QString &publicKeyText, QString *error) const
{
    QFile signatureFile(signaturePath());
    // Without a signature file nothing is verified, so the archive is not even opened.
    if (!signatureFile.open(QIODevice::ReadOnly))
        return release::fail(error, QStringLiteral("缺少更新包签名"));
    if (!signature::verifyFile(publicKeyText, archivePath(), signatureFile.readAll(), error))
        return false;
    qCInfo(lcInstall) << "signature verified" << archivePath();
    // Only what this archive holds may be installed: nothing left from an earlier unpacking.
    if (!QDir(stageFolder()).removeRecursively())
        return release::fail(error, QStringLiteral("无法清空文件夹 %1").arg(stageFolder()));
    if (!archive::unpack(archivePath(), stageFolder(), error))
        return false;
    return replaceInstalledFiles(error);
}

// Works in two passes over the staged files. Returning early from the first destroys the
// uncommitted QSaveFile objects, which discards their temporary files and leaves the targets
// unchanged.
bool ReleaseInstaller::replaceInstalledFiles(QString *error) const
{
    // Written in full beside their targets first; committed (renamed over the
    // targets) only when every one is complete.
    std::vector<std::unique_ptr<QSaveFile>> written;
    for (const QString &relative : release::installedFiles()) {
        QFile source(QDir(stageFolder()).filePath(relative));
        // A release may hold only some of the files; one that is missing from it keeps its
        // installed version.
        if (!source.exists())
            continue;
        const QString target = m_paths.file(relative);
        if (!source.open(QIODevice::ReadOnly))
            return release::fail(error, QStringLiteral("无法读取 %1：%2").arg(source.fileName(), source.errorString()));
        auto out = std::make_unique<QSaveFile>(target);
        // The folder has to exist before the open, because QSaveFile creates its temporary file
        // beside the target.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !out->open(QIODevice::WriteOnly)
            || !copyContents(source, *out))
            return release::fail(error, QStringLiteral("无法写入 %1：%2").arg(target, out->errorString()));
        // Adds the execute bits to the permissions the file already has, before the commit, so the
        // program is executable as soon as it takes its final name.
        if (relative == release::workstationExecutable())
            out->setPermissions(out->permissions() | Executable);
        // Held by pointer because a QSaveFile can be neither copied nor moved.
        written.push_back(std::move(out));
    }
    for (const auto &file : written) {
        if (!file->commit())
            return release::fail(error, QStringLiteral("无法替换 %1：%2").arg(file->fileName(), file->errorString()));
        qCInfo(lcInstall) << "replaced" << file->fileName();
    }
    return true;
}

bool ReleaseInstaller::workstationInstalled() const
{
    return QFileInfo::exists(m_paths.file(release::workstationExecutable()));
}

void ReleaseInstaller::removeEmptyStageFolder() const
{
    // rmdir refuses a folder that still has entries, so their presence keeps it.
    QDir(m_paths.rootDir()).rmdir(release::StageFolder);
}

void ReleaseInstaller::discardDownload() const
{
    QFile::remove(archivePath());
    QFile::remove(signaturePath());
}
