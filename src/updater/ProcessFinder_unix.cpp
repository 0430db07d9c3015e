#include "updater/ProcessFinder.h"

#include <QDir>
#include <QFile>

// Linux: every numeric folder of /proc is a process. Its executable comes from
// the exe link; processes of other users hide that link, so their first
// command-line word stands in.
namespace {

QString executableOf(const QString &procDir)
{
    QString exe = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    // A running program whose file was replaced shows the old path marked as deleted.
    static const QString Deleted = QStringLiteral(" (deleted)");
    if (exe.endsWith(Deleted))
        exe.chop(Deleted.size());
    if (!exe.isEmpty())
        return exe;
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = cmdline.read(4096);
    return QFile::decodeName(line.left(line.indexOf('\0')));
}

} // namespace

bool FindProcess(const QString &aFileName)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toUInt(&numeric);
        if (numeric && process::executableMatches(executableOf(QStringLiteral("/proc/") + pid), aFileName))
            return true;
    }
    return false;
}
