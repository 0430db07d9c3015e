/*
 * Creates named Qt connections and carries what must happen around opening them. The factories
 * only configure a connection; nothing is contacted until open(), which checks for the required
 * file, opens the driver and then runs the stored setup. The read, write and insert calls go
 * through exec, where the dialect adapts the statement text and the bound values. None of them
 * opens the connection, so open() has to succeed first.
 */
#include "data/DbConnection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

namespace {

// The atomic counter gives threads that create connections at the same time different names,
// cy-connection-0, then cy-connection-1. Qt would replace an existing connection if its name came
// up again.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("cy-connection-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool run(DbConnection &connection, const Sql &sql, QString *error)
{
    QSqlQuery query(connection.database());
    return connection.exec(query, sql, error);
}

// The embedded server's yearly archives present in its folder: tcm_2024.db, ...
QStringList archiveCatalogs(const QString &dir)
{
    static const QRegularExpression archive(QStringLiteral("^(tcm_\\d{4})\\.db$"));
    QStringList names;
    for (const QString &file : QDir(dir).entryList({QStringLiteral("tcm_*.db")}, QDir::Files, QDir::Name)) {
        // The wildcard also lets through a name such as tcm_backup.db; the pattern demands four
        // digits, so tcm_2024.db yields the catalog tcm_2024.
        const auto match = archive.match(file);
        if (match.hasMatch())
            names.append(match.captured(1));
    }
    return names;
}

bool setUpEmbeddedServer(DbConnection &c, const QString &dir, QString *error)
{
    QStringList catalogs{QStringLiteral("ai_tcm"), QStringLiteral("img")};
    catalogs += archiveCatalogs(dir);
    // SQLite keeps foreign_keys per connection and not in the file, so it has to be set after
    // every opening.
    if (!run(c, Sql(QStringLiteral("PRAGMA journal_mode=WAL")), error)
        || !run(c, Sql(QStringLiteral("PRAGMA foreign_keys=ON")), error))
        return false;
    for (const QString &catalog : catalogs) {
        // Catalog names come from the fixed list above or from the tcm_YYYY pattern.
        const QString file = QDir(dir).filePath(catalog + QStringLiteral(".db"));
        if (!run(c, Sql(QStringLiteral("ATTACH DATABASE ? AS ") + catalog, {file}), error)
            || !run(c, Sql(QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(catalog)), error))
            return false;
    }
    return true;
}

bool setUpPostgres(DbConnection &c, QString *error)
{
    // SET takes no bound values, so the time zone goes through set_config; its last argument,
    // false, makes the setting last for the session and not just the current transaction.
    return run(c, Sql(QStringLiteral("SET search_path TO tcm, public")), error)
        && run(c, Sql(QStringLiteral("SELECT set_config('TimeZone', ?, false)"),
                      {QString::fromUtf8(QTimeZone::systemTimeZoneId())}), error);
}

} // namespace

DbConnection::DbConnection(const QString &driver, Dialect dialect)
    : m_name(nextConnectionName())
    , m_dialect(dialect)
{
    QSqlDatabase::addDatabase(driver, m_name);
}

DbConnection::~DbConnection()
{
    {
        // The handle has its own block so that it is gone before removeDatabase runs; Qt warns
        // that the connection is still in use when a copy is alive.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<DbConnection> DbConnection::central(const ServerConfig &config, bool createIfMissing)
{
    std::unique_ptr<DbConnection> c(new DbConnection(config.driver, Dialect::forDriver(config.driver)));
    QSqlDatabase db = c->database();
    if (config.isPostgres()) {
        db.setHostName(config.host);
        db.setPort(config.port);
        db.setDatabaseName(config.database);
        db.setUserName(config.user);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        c->m_setup = [](DbConnection &self, QString *error) { return setUpPostgres(self, error); };
    } else {
        const QString dir = config.sqliteDir;
        db.setDatabaseName(QDir(dir).filePath(QStringLiteral("tcm.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!createIfMissing)
            c->m_requiredFile = db.databaseName();
        // The folder is captured by value because the setup runs at a later open(), when the
        // config reference may no longer be valid.
        c->m_setup = [dir](DbConnection &self, QString *error) { return setUpEmbeddedServer(self, dir, error); };
    }
    return c;
}

std::unique_ptr<DbConnection> DbConnection::localSqlite(const QString &file, bool readOnly)
{
    std::unique_ptr<DbConnection> c(new DbConnection(QStringLiteral("QSQLITE"), Dialect(Dialect::Kind::Sqlite)));
    QSqlDatabase db = c->database();
    db.setDatabaseName(file);
    if (readOnly) {
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        c->m_requiredFile = file;
    }
    return c;
}

std::unique_ptr<DbConnection> DbConnection::access(const QString &file, const QString &odbcDriver)
{
    std::unique_ptr<DbConnection> c(new DbConnection(QStringLiteral("QODBC"), Dialect(Dialect::Kind::Access)));
    // The driver name comes from the settings file and the path from the program's own folder.
    c->database().setDatabaseName(QStringLiteral("DRIVER={%1};DBQ=%2").arg(odbcDriver, QDir::toNativeSeparators(file)));
    c->m_requiredFile = file;
    return c;
}

QSqlDatabase DbConnection::database() const
{
    // Passing false keeps Qt from opening the connection during the lookup, which would bypass the
    // file check and the setup in open().
    return QSqlDatabase::database(m_name, false);
}

QString DbConnection::missingFile() const
{
    return !m_requiredFile.isEmpty() && !QFileInfo::exists(m_requiredFile) ? m_requiredFile : QString();
}

bool DbConnection::open(QString *error)
{
    QSqlDatabase db = database();
    if (db.isOpen())
        return true;
    if (const QString missing = missingFile(); !missing.isEmpty()) {
        *error = QStringLiteral("database file not found: %1").arg(missing);
        return false;
    }
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // A connection whose setup failed is closed again; left open, the next open() would return
    // true at its first check without the setup being complete.
    if (m_setup && !m_setup(*this, error)) {
        db.close();
        return false;
    }
    return true;
}

void DbConnection::close()
{
    database().close();
}

bool DbConnection::isAlive()
{
    QString ignored;
    return database().isOpen() && run(*this, Sql(QStringLiteral("SELECT 1")), &ignored);
}

bool DbConnection::exec(QSqlQuery &query, const Sql &sql, QString *error) const
{
    // Forward-only must be set before the statement runs. It spares caching of rows, and the
    // result can then be walked only from first to last.
    query.setForwardOnly(true);
    const QString text = m_dialect.statement(sql.text);
    // PostgreSQL cannot prepare every statement (SET, CREATE DATABASE), so one
    // without values runs directly.
    bool ok = sql.params.isEmpty() ? query.exec(text) : query.prepare(text);
    if (ok && !sql.params.isEmpty()) {
        // Values bind by position, so params must stand in the order of the statement's
        // placeholders.
        for (const QVariant &value : sql.params)
            query.addBindValue(m_dialect.bindable(value));
        ok = query.exec();
    }
    if (!ok) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

Result<ResultSet> DbConnection::read(const Sql &sql) const
{
    QSqlQuery query(database());
    QString error;
    if (!exec(query, sql, &error))
        return Failure{error};
    return ResultSet::fromQuery(query);
}

Result<int> DbConnection::write(const Sql &sql) const
{
    QSqlQuery query(database());
    QString error;
    if (!exec(query, sql, &error))
        return Failure{error};
    // Qt reports -1 when the number of changed rows cannot be determined, and that still comes
    // back as a successful result.
    return query.numRowsAffected();
}

Result<qint64> DbConnection::insert(const Sql &sql, const QString &idColumn) const
{
    QSqlQuery query(database());
    QString error;
    if (!exec(query, Sql(m_dialect.returning(sql.text, idColumn), sql.params), &error))
        return Failure{error};
    // An INSERT that returns the id delivers it as a row; otherwise next() finds none and the
    // driver is asked for its last id. The failure below therefore concerns only the id: the
    // INSERT itself has already run.
    const QVariant id = query.next() ? query.value(0) : query.lastInsertId();
    if (!id.isValid() || id.isNull())
        return Failure{QStringLiteral("the server did not return the id of the new row")};
    return id.toLongLong();
}
