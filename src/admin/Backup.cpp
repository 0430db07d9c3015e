/*
 * Makes, checks and restores a single-file backup of a server's databases, either SQLite catalogs
 * or one PostgreSQL dump. The file is a header line with the manifest's SHA-256, the manifest as
 * one line of JSON, then the members' bytes back to back in manifest order. create gathers the
 * members in a temporary folder, hashes them and writes them out. restore verifies the file,
 * extracts it to a temporary folder and only then touches the live server. Errors travel as Result
 * values, and only create takes a stop token.
 */
#include "admin/Backup.h"

#include "data/DbConnection.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

// The default threshold is warning, so the info line at the end of restore appears only when this
// category is turned up.
Q_LOGGING_CATEGORY(lcBackup, "cy.admin.backup", QtWarningMsg)

namespace backup {

namespace {

// The trailing space belongs to the constant: verify takes whatever follows these 11 characters as
// the manifest's digest.
const QByteArray Magic = QByteArrayLiteral("CYBACKUP 1 ");
const QString PostgresMember = QStringLiteral("cy.dump");
constexpr qint64 Chunk = 1 << 20;
constexpr int StopPollMs = 100; // how often a running client program looks for a stop

// Shared by copy, runClient and copySqlite, whichever notices the stop first. The text can speak
// of a backup because restore passes no stop token.
Failure cancelled()
{
    return Failure{QStringLiteral("the backup was cancelled")};
}

// Member names a backup may hold: the embedded server's files, or the dump.
bool isMemberName(const QString &name, const QString &driver)
{
    // A listed name later becomes a file path in extract and replaceSqlite, so the pattern is
    // anchored at both ends: tcm_0001.db matches, ../tcm.db does not.
    static const QRegularExpression sqliteFile(QStringLiteral("^(tcm|ai_tcm|img|tcm_\\d{4})\\.db$"));
    return driver == ServerConfig::Postgres ? name == PostgresMember : sqliteFile.match(name).hasMatch();
}

// The compact form matters: it holds no line breaks, and verify reads the manifest back with a
// single readLine.
QByteArray manifestText(const Manifest &m)
{
    QJsonArray members;
    for (const Member &member : m.members)
        members.append(QJsonObject{{"name", member.name}, {"size", member.size}, {"sha256", QString::fromLatin1(member.sha256)}});
    return QJsonDocument(QJsonObject{{"driver", m.driver}, {"created", m.created}, {"members", members}}).toJson(QJsonDocument::Compact);
}

// Text that is not a JSON object reads as an empty one, which is refused at the latest for want of
// the main member.
Result<Manifest> readManifest(const QByteArray &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    Manifest m{o.value("driver").toString(), o.value("created").toString(), {}};
    if (m.driver != ServerConfig::Sqlite && m.driver != ServerConfig::Postgres)
        return Failure{QStringLiteral("the manifest names no server kind")};
    for (const QJsonValue &v : o.value("members").toArray()) {
        const QJsonObject e = v.toObject();
        Member member{e.value("name").toString(), e.value("size").toInteger(-1), e.value("sha256").toString().toLatin1()};
        // A missing or non-numeric size was read as -1 and fails here. A SHA-256 in hex is 32
        // bytes of two digits, hence 64; only the length is tested, and a wrong digest shows when
        // verify compares it.
        if (!isMemberName(member.name, m.driver) || member.size < 0 || member.sha256.size() != 64)
            return Failure{QStringLiteral("the manifest lists a member that cannot be: %1").arg(member.name)};
        // A restore puts each member in its own file: a second copy could never land.
        if (std::any_of(m.members.begin(), m.members.end(), [&](const Member &listed) { return listed.name == member.name; }))
            return Failure{QStringLiteral("the manifest lists %1 twice").arg(member.name)};
        m.members.append(member);
    }
    // Archives alone do not make a backup: a list with only tcm_0001.db is refused, since the main
    // catalog is missing.
    const bool hasMain = std::any_of(m.members.begin(), m.members.end(), [&](const Member &member) {
        return member.name == (m.driver == ServerConfig::Postgres ? PostgresMember : QStringLiteral("tcm.db"));
    });
    if (!hasMain)
        return Failure{QStringLiteral("the backup holds no clinic records")};
    return m;
}

// Copies `size` bytes from `in` to `out` (when given), answering their SHA-256.
Result<QByteArray> copy(QIODevice &in, QIODevice *out, qint64 size, std::stop_token stop = {})
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads until the full size is met, as one read may give less than asked. With full reads,
    // 2,500,000 bytes arrive as 1,048,576, 1,048,576 and 402,848. The device is left just after
    // the member, which lets callers read members in a row; size 0 reads nothing and answers the
    // digest of no bytes.
    for (qint64 left = size; left > 0;) {
        if (stop.stop_requested())
            return cancelled();
        const QByteArray bytes = in.read(std::min(left, Chunk));
        if (bytes.isEmpty())
            return Failure{QStringLiteral("the file ends before its members do")};
        hash.addData(bytes);
        if (out && out->write(bytes) != bytes.size())
            return Failure{out->errorString()};
        left -= bytes.size();
    }
    return hash.result().toHex();
}

// Takes no stop token, so a stop requested while a large file is hashed waits for the next check
// in the steps that follow.
Result<Member> hashed(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{file.errorString()};
    const Result<QByteArray> sum = copy(file, nullptr, file.size());
    if (!sum)
        return sum.failure();
    return Member{name, file.size(), *sum};
}

// Writes the backup file from the member files in `dir`; a file not committed
// is discarded, so a stopped backup leaves none.
Result<void> writeFile(const QString &file, const Manifest &manifest, const QDir &dir, std::stop_token stop)
{
    // QSaveFile writes to a temporary file and renames it on commit, so an earlier backup of the
    // same name stays untouched until the new one is complete.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return Failure{out.errorString()};
    const QByteArray text = manifestText(manifest);
    // The digest covers the manifest text without its newline, which is how verify computes it.
    // The result of write is not looked at here because QSaveFile remembers a write error and
    // commit then fails.
    out.write(Magic + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n' + text + '\n');
    for (const Member &member : manifest.members) {
        QFile in(dir.filePath(member.name));
        if (!in.open(QIODevice::ReadOnly))
            return Failure{in.errorString()};
        if (const Result<QByteArray> copied = copy(in, &out, member.size, stop); !copied)
            return copied.failure();
    }
    if (!out.commit())
        return Failure{out.errorString()};
    return {};
}

// Runs a PostgreSQL client program with the connection of the settings;
// arguments go to the program as they are, never through a shell. A stop
// requested while it runs ends the program.
Result<void> runClient(const QString &program, const ServerConfig &server, QStringList arguments, std::stop_token stop = {})
{
    // With --no-password the program fails when a password is missing, instead of waiting at a
    // prompt nobody can answer.
    arguments << QStringLiteral("--host") << server.host << QStringLiteral("--port") << QString::number(server.port)
              << QStringLiteral("--no-password");
    // Without the option the client program falls back on its own default user.
    if (!server.user.isEmpty())
        arguments << QStringLiteral("--username") << server.user;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return Failure{QStringLiteral("%1 failed: %2").arg(program, process.errorString())};
    while (!process.waitForFinished(StopPollMs)) {
        // waitForFinished answers false both on a timeout and when the process has already ended.
        // Without this test the second case would loop forever.
        if (process.state() == QProcess::NotRunning)
            break;
        if (stop.stop_requested()) {
            process.kill();
            // Waits until the killed program is really gone, so that it no longer holds its output
            // file when the caller removes the work folder.
            process.waitForFinished(-1);
            return cancelled();
        }
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Failure{QStringLiteral("%1 failed: %2 %3").arg(program, process.errorString(), QString::fromLocal8Bit(process.readAllStandardError()).trimmed())};
    return {};
}

// Has SQLite write each catalog out with VACUUM INTO instead of copying its file, so content still
// in the write-ahead log is included. The statement needs a target that does not exist yet or is
// empty, which the caller's fresh work folder provides.
Result<QList<Member>> copySqlite(const ServerConfig &server, const QDir &into, const Progress &progress, std::stop_token stop)
{
    std::unique_ptr<DbConnection> connection = DbConnection::central(server);
    QString error;
    if (!connection->open(&error))
        return Failure{error};
    Schema schema(*connection, Schema::Target::Central);
    QStringList catalogs = schema.catalogs();
    const Result<QStringList> archives = schema.archives();
    if (!archives)
        return archives.failure();
    catalogs += *archives;
    QList<Member> members;
    for (int i = 0; i < catalogs.size(); ++i) {
        // The catalog main is stored as tcm.db and the others under their own names. The results
        // must be names isMemberName accepts, or verify would refuse the finished backup.
        const QString name = (catalogs[i] == QLatin1String("main") ? QStringLiteral("tcm") : catalogs[i]) + QStringLiteral(".db");
        // The extra step is the writing of the backup file, which create reports: three catalogs
        // give 0, 1 and 2 of 4 here, then 3 of 4 there.
        if (progress)
            progress(i, catalogs.size() + 1, name);
        if (stop.stop_requested())
            return cancelled();
        // Catalog names come from the schema, never from input; the target is bound.
        const Result<int> vacuumed = connection->write(Sql(QStringLiteral("VACUUM %1 INTO ?").arg(catalogs[i]), {into.filePath(name)}));
        if (!vacuumed)
            return vacuumed.failure();
        const Result<Member> member = hashed(into.filePath(name), name);
        if (!member)
            return member.failure();
        members << *member;
    }
    return members;
}

// The SQLite file's own check of its pages.
Result<void> checkDatabase(const QString &path)
{
    // The path in the connection name keeps it apart from the program's other connections.
    const QString name = QStringLiteral("cy-backup-check-") + path;
    // Declared outside the block so it outlives db and check. Both must be destroyed before
    // removeDatabase, which otherwise finds the connection still in use.
    Result<void> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery check(db);
        // The tests run in this order because each needs the one before. quick_check answers a
        // single row reading ok for a sound file and descriptions of the faults otherwise, so the
        // first row decides.
        if (!db.open() || !check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() || check.value(0).toString() != QLatin1String("ok"))
            result = Failure{QStringLiteral("%1 is not a sound database").arg(QFileInfo(path).fileName())};
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Extracts the members of a verified backup into dir.
Result<void> extract(const QString &file, const Manifest &manifest, const QDir &dir)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Failure{in.errorString()};
    // Skips the header and the manifest, which verify has already read, and leaves the file at the
    // first member's first byte.
    in.readLine();
    in.readLine();
    for (const Member &member : manifest.members) {
        QFile out(dir.filePath(member.name));
        if (!out.open(QIODevice::WriteOnly))
            return Failure{out.errorString()};
        const Result<QByteArray> copied = copy(in, &out, member.size);
        if (!copied)
            return copied.failure();
        // The file was opened anew after verify, so its bytes are hashed again while they are
        // copied.
        if (*copied != member.sha256)
            return Failure{QStringLiteral("%1 changed while it was read").arg(member.name)};
    }
    return {};
}

// The embedded server's files: its catalogs with their write-ahead logs.
QStringList serverFiles(const QDir &dir)
{
    // The -wal and -shm files have to move together with their catalog: an old log left beside a
    // restored database could be taken for its own.
    return dir.entryList({QStringLiteral("*.db"), QStringLiteral("*.db-wal"), QStringLiteral("*.db-shm")}, QDir::Files);
}

// Answers the folder that now holds the former files, or an empty string when there were none. The
// staged files must already be checked, as they are only moved here.
Result<QString> replaceSqlite(const ServerConfig &server, const QDir &staged, const Manifest &manifest)
{
    const QDir live(server.sqliteDir);
    const QStringList present = serverFiles(live);
    if (present.isEmpty()) { // a new server: nothing to keep
        for (const Member &member : manifest.members) {
            if (!QFile::rename(staged.filePath(member.name), live.filePath(member.name)))
                return Failure{QStringLiteral("cannot move %1 into place").arg(member.name)};
        }
        return QString();
    }
    // A live folder named data gets a sibling data.before-restore- followed by the local time in
    // 14 digits. As a sibling it normally lies on the same volume, so moving files there is a
    // plain rename.
    const QString asideName = live.dirName() + QStringLiteral(".before-restore-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QDir parent = live;
    parent.cdUp();
    if (!parent.mkpath(asideName))
        return Failure{QStringLiteral("cannot make %1").arg(parent.filePath(asideName))};
    const QDir aside(parent.filePath(asideName));
    QStringList movedAside;
    QStringList movedIn;
    // Restored files are removed first because QFile::rename does not overwrite, and the former
    // ones need their names back. It answers the failure itself, so a caller can return its result
    // directly.
    const auto undo = [&](const QString &why) -> Result<QString> {
        for (const QString &name : movedIn)
            QFile::remove(live.filePath(name));
        for (const QString &name : movedAside)
            QFile::rename(aside.filePath(name), live.filePath(name));
        parent.rmdir(asideName); // only when every file went back
        return Failure{why};
    };
    for (const QString &name : present) {
        if (!QFile::rename(live.filePath(name), aside.filePath(name)))
            return undo(QStringLiteral("cannot move %1 aside").arg(name));
        // Noted only after the rename succeeded, so undo handles just the files that really moved.
        movedAside << name;
    }
    for (const Member &member : manifest.members) {
        if (!QFile::rename(staged.filePath(member.name), live.filePath(member.name)))
            return undo(QStringLiteral("cannot move %1 into place").arg(member.name));
        movedIn << member.name;
    }
    return aside.absolutePath();
}

} // namespace

Result<Manifest> create(const ServerConfig &server, const QString &file, const Progress &progress, std::stop_token stop)
{
    // Lies beside the target and is deleted with its contents on every return. While the backup is
    // written, that volume needs room for both the member files and the backup.
    QTemporaryDir work(QFileInfo(file).absoluteDir().filePath(QStringLiteral(".cy-backup-XXXXXX")));
    if (!work.isValid())
        return Failure{QStringLiteral("cannot make a work folder beside %1: %2").arg(file, work.errorString())};
    const QDir dir(work.path());
    Manifest manifest{server.driver, QDateTime::currentDateTime().toString(Qt::ISODate), {}};
    if (server.isPostgres()) {
        if (progress)
            progress(0, 2, PostgresMember);
        // The custom format is the one pg_restore reads in restore. Passing stop lets a long dump
        // be ended midway.
        if (Result<void> dumped = runClient(QStringLiteral("pg_dump"), server,
                                            {QStringLiteral("--format=custom"), QStringLiteral("--file"), dir.filePath(PostgresMember),
                                             QStringLiteral("--dbname"), server.database},
                                            stop);
            !dumped)
            return dumped.failure();
        const Result<Member> member = hashed(dir.filePath(PostgresMember), PostgresMember);
        if (!member)
            return member.failure();
        manifest.members << *member;
    } else {
        const Result<QList<Member>> members = copySqlite(server, dir, progress, stop);
        if (!members)
            return members.failure();
        manifest.members = *members;
    }
    if (progress)
        progress(manifest.members.size(), manifest.members.size() + 1, QFileInfo(file).fileName());
    if (Result<void> written = writeFile(file, manifest, dir, stop); !written)
        return written.failure();
    return manifest;
}

// Reads the file once from front to back and writes nothing. The manifest is parsed only after its
// digest matched, and the members are then hashed in the order listed, since nothing but their
// sizes separates them.
Result<Manifest> verify(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Failure{in.errorString()};
    // The limit keeps a foreign file without line breaks from being read whole. A proper header is
    // 11 characters, 64 digits and a newline, 76 bytes in all.
    const QByteArray head = in.readLine(200).trimmed();
    if (!head.startsWith(Magic))
        return Failure{QStringLiteral("not a backup file")};
    const QByteArray text = in.readLine().trimmed();
    if (QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() != head.mid(Magic.size()))
        return Failure{QStringLiteral("the manifest is damaged")};
    Result<Manifest> manifest = readManifest(text);
    if (!manifest)
        return manifest;
    for (const Member &member : manifest->members) {
        const Result<QByteArray> sum = copy(in, nullptr, member.size);
        if (!sum)
            return sum.failure();
        if (*sum != member.sha256)
            return Failure{QStringLiteral("%1 is damaged").arg(member.name)};
    }
    // The listed sizes must account for the file to its last byte; copy has already caught a file
    // that is too short.
    if (!in.atEnd())
        return Failure{QStringLiteral("the file holds more than its manifest lists")};
    return manifest;
}

// Everything that can fail without touching the server comes first. The answer is the server's
// description for PostgreSQL; for SQLite it is the folder with the former files, empty if there
// were none.
Result<QString> restore(const ServerConfig &server, const QString &file, const Progress &progress)
{
    const int steps = 3;
    if (progress)
        progress(0, steps, QFileInfo(file).fileName());
    const Result<Manifest> manifest = verify(file);
    if (!manifest)
        return manifest.failure();
    if (manifest->driver != server.driver)
        return Failure{QStringLiteral("the backup is of another kind of server (%1)").arg(manifest->driver)};
    // SQLite members are staged next to the live folder so they can be renamed into place: for
    // /srv/clinic/data the work folder is made in /srv/clinic. The PostgreSQL dump is only read by
    // pg_restore, so the system's temporary folder will do.
    const QString near = server.isPostgres() ? QDir::tempPath() : QFileInfo(server.sqliteDir).absolutePath();
    QTemporaryDir work(QDir(near).filePath(QStringLiteral(".cy-restore-XXXXXX")));
    if (!work.isValid())
        return Failure{QStringLiteral("cannot make a work folder: %1").arg(work.errorString())};
    const QDir staged(work.path());
    if (progress)
        progress(1, steps, QFileInfo(file).fileName());
    if (Result<void> extracted = extract(file, *manifest, staged); !extracted)
        return extracted.failure();
    if (progress)
        progress(2, steps, server.describe());
    if (server.isPostgres()) {
        // The existing objects are dropped and recreated in one transaction that ends at the first
        // error, so a failed restore is rolled back.
        const Result<void> restored = runClient(QStringLiteral("pg_restore"), server,
                                                {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                                                 QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("--dbname"),
                                                 server.database, staged.filePath(PostgresMember)});
        if (!restored)
            return restored.failure();
        return server.describe();
    }
    // All members are checked before the first live file moves, so one damaged database stops the
    // restore with the server's files still in place.
    for (const Member &member : manifest->members) {
        if (Result<void> sound = checkDatabase(staged.filePath(member.name)); !sound)
            return sound.failure();
    }
    const Result<QString> aside = replaceSqlite(server, staged, *manifest);
    if (aside)
        qCInfo(lcBackup) << "restored" << file << "; the former files are in" << *aside;
    return aside;
}

} // namespace backup
