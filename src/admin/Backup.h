#pragma once

#include "data/Result.h"
#include "data/ServerConfig.h"

#include <QList>
#include <QString>

#include <functional>
#include <stop_token>

// Backups of the central server in one file: a line naming the format and the
// checksum of the manifest, the manifest (the server kind and every member
// file with its size and SHA-256), then the members' bytes in manifest order.
//
// The embedded server's backup holds a consistent copy of each of its catalog
// files (tcm, ai_tcm, img and every yearly archive), taken with VACUUM INTO
// while workstations keep working. A PostgreSQL server's backup holds one
// pg_dump archive of its database.
namespace backup {

struct Member
{
    QString name;
    qint64 size = 0;
    QByteArray sha256; // hex
};

struct Manifest
{
    QString driver; // ServerConfig::Sqlite or ServerConfig::Postgres
    QString created; // ISO date and time
    QList<Member> members;
};

// Step `done` of `total` has begun, doing `what`.
using Progress = std::function<void(int done, int total, const QString &what)>;

// Writes a backup of the server to `file`, replacing it only when the whole
// backup is written. A stop requested through `stop` ends it at the next step
// or copied chunk (a running pg_dump is ended at once) and fails it: `file` is
// then left as it was and the work folder is removed.
Result<Manifest> create(const ServerConfig &server, const QString &file, const Progress &progress = {},
                        std::stop_token stop = {});

// The manifest of a backup file whose every member is whole and unchanged.
Result<Manifest> verify(const QString &file);

// Replaces the server's data by a verified backup of the same kind. The
// embedded server's files are replaced all together: the present ones are
// moved aside into a folder beside the server's (its path is the answer; empty
// for a server that had no files) and moved back when a step fails. On PostgreSQL the archive is restored in one
// transaction. A file that does not verify changes nothing.
Result<QString> restore(const ServerConfig &server, const QString &file, const Progress &progress = {});

} // namespace backup
