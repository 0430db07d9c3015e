/*
 * Supplies the platform's executable name, the ordered list of replaced files and the helper that
 * pairs an error text with a false result.
 */
#include "updater/Release.h"

namespace release {

QString workstationExecutable()
{
#ifdef Q_OS_WIN
    return QStringLiteral("澄砚AI经方系统.exe");
#else
    return QStringLiteral("澄砚AI经方系统");
#endif
}

QStringList installedFiles()
{
    return {workstationExecutable(), QStringLiteral("db/loc.mdb"), QStringLiteral("db/cy.db")};
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace release
