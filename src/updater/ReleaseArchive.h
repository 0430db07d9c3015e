#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>

#include <optional>

// Zip archives of releases.
namespace archive {

struct Entry
{
    QString name;       // path inside the archive, "/" separated
    QString sourceFile; // file whose bytes the entry holds
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ReadGroup | QFileDevice::ReadOther;
};

// Writes a new archive (replacing any file of that name); entries are taken as given.
bool write(const QString &zipPath, const QList<Entry> &entries, QString *error);

// The relative path an entry name stands for, or nothing when the name is
// absolute or climbs out of the folder it is unpacked into. "\" counts as a
// separator, as archives made on Windows may use it.
std::optional<QString> safeRelativePath(const QString &entryName);

// Unpacks every entry below `folder`, overwriting files of an earlier
// unpacking. Refuses the whole archive, before writing anything, when an entry
// would land outside `folder`. Keeps the permissions archives made on Unix record.
bool unpack(const QString &zipPath, const QString &folder, QString *error);

} // namespace archive
