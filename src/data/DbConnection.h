#pragma once

#include "data/Dialect.h"
#include "data/Result.h"
#include "data/ResultSet.h"
#include "data/ServerConfig.h"
#include "data/Sql.h"

#include <QSqlDatabase>

#include <functional>
#include <memory>

class QSqlQuery;

// One named Qt database connection with what it needs right after opening
// (attached catalogs, search path, pragmas). It opens on first use and stays
// open; callers reopen it when a round trip shows it has gone.
class DbConnection
{
public:
    // The central server: the embedded folder (tcm.db with ai_tcm, img and every
    // tcm_YYYY attached) or a PostgreSQL database with those schemas.
    // createIfMissing lets schema tools create a new embedded server.
    static std::unique_ptr<DbConnection> central(const ServerConfig &config, bool createIfMissing = false);
    // A local knowledge file (cy.db); read-only unless a tool builds it.
    static std::unique_ptr<DbConnection> localSqlite(const QString &file, bool readOnly = true);
    // The Access form of the local knowledge (loc.mdb) through ODBC.
    static std::unique_ptr<DbConnection> access(const QString &file, const QString &odbcDriver);

    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    const Dialect &dialect() const { return m_dialect; }
    QSqlDatabase database() const;

    bool open(QString *error); // does nothing when already open
    // The database file this connection needs, when it is absent (else empty).
    QString missingFile() const;
    void close();
    bool isAlive();            // one cheap round trip

    // Prepares, binds and runs one statement on the open connection.
    bool exec(QSqlQuery &query, const Sql &sql, QString *error) const;

    // One statement on the open connection (inside a running transaction when
    // one is open): its rows, the number of rows it changed, or for an INSERT
    // the value of the new row's idColumn.
    Result<ResultSet> read(const Sql &sql) const;
    Result<int> write(const Sql &sql) const;
    Result<qint64> insert(const Sql &sql, const QString &idColumn) const;

private:
    using Setup = std::function<bool(DbConnection &, QString *)>;
    DbConnection(const QString &driver, Dialect dialect);

    QString m_name;
    Dialect m_dialect;
    QString m_requiredFile; // must exist before opening, so that a wrong path is not made an empty database
    Setup m_setup;
};
