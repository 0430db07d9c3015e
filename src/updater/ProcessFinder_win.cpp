/*
 * Tells whether a program is running by comparing the snapshot's executable names with the wanted
 * one until the first match.
 */
#include "updater/ProcessFinder.h"

#include <windows.h>
#include <tlhelp32.h>

// Windows: a Toolhelp snapshot of the running processes, walked entry by entry.
bool FindProcess(const QString &aFileName)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry;
    // Process32FirstW fails unless the structure size is set beforehand.
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
        found = process::executableMatches(QString::fromWCharArray(entry.szExeFile), aFileName);
    // The loop has no early return, so the handle is closed whether or not a match was found.
    CloseHandle(snapshot);
    return found;
}
