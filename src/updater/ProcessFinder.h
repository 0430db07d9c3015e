#pragma once

#include <QString>

// True when a running process has that executable file name: either the file
// name part of its executable or its whole executable path equals aFileName,
// without regard to case. Implemented once per platform.
bool FindProcess(const QString &aFileName);

namespace process {
// The comparison FindProcess applies to one process's executable path.
bool executableMatches(const QString &executable, const QString &aFileName);
} // namespace process
