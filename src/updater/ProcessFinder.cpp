/*
 * Compares one process's executable, given as a bare name or a full path, with the wanted name; an
 * unknown, empty executable matches nothing.
 */
#include "updater/ProcessFinder.h"

#include <QFileInfo>

namespace process {

bool executableMatches(const QString &executable, const QString &aFileName)
{
    if (executable.isEmpty())
        return false;
    return QFileInfo(executable).fileName().compare(aFileName, Qt::CaseInsensitive) == 0
        || executable.compare(aFileName, Qt::CaseInsensitive) == 0;
}

} // namespace process
