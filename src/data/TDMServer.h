#pragma once

#include "data/DbConnection.h"
#include "data/ErrorSink.h"
#include "data/Result.h"
#include "data/ResultSet.h"
#include "data/ServerConfig.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QList>
#include <QSet>

#include <array>
#include <memory>

class AppPaths;
class AppSettings;

// Where the gateway finds its databases.
struct GatewayConfig
{
    static GatewayConfig fromSettings(const AppPaths &paths, const AppSettings &settings);

    QString localSqliteFile; // db/cy.db; empty in tools that reach only the central server
    QString localAccessFile; // db/loc.mdb
    QString accessDriver;    // ODBC driver for loc.mdb
    ServerConfig central;
};

// The data module: the one way into every database.
//
// The shell's reads hand out the module's own result set of a query slot; it
// stays valid until the next call that uses the same slot. A null result means
// the read failed and has been reported through the error sink; an empty result
// is a valid answer. Its writes return true or false and report nothing.
//
// Stores use the central calls that return values (query, write, insert,
// inTransaction): they report nothing and leave the message to the caller.
//
// The central connection opens on first use and is kept. When work fails and a
// round trip shows the connection has gone, the connection is opened again and
// the work runs once more only where that cannot repeat what already happened:
// a read, or a transaction that never reached its commit (the server rolled it
// back). Every central write runs in a transaction. A commit whose connection
// went is reported as a failure of kind Unconfirmed and never run again: it
// may have been stored.
class TDMServer
{
public:
    TDMServer(GatewayConfig config, ErrorSink &errors);
    ~TDMServer();

    // Reads of the clinic records on the central server (webSql true) or the
    // Access file. Ends the result sets of GetDB and GetDB1.
    ResultSet *GetDB(const Sql &sql, bool webSql);
    // A second central read that leaves an open GetDB result readable.
    ResultSet *GetDB1(const Sql &sql);
    // Reads of the knowledge catalog (ai_tcm.*).
    ResultSet *GetDBAPI(const Sql &sql);
    // The formula groups of a primary finding; the result's tag is primaryId after
    // success and 0 after a failure. qryPreHerbGrp() is that result, kept as a
    // one-entry cache by its reader.
    ResultSet *getDBAPIPreHerbGrp(const Sql &sql, int primaryId);
    ResultSet *qryPreHerbGrp() { return &m_slots[PreHerbGrp]; }
    // Reads of the local knowledge: cy.db when sqlLiteTag is 1, loc.mdb otherwise.
    ResultSet *GetDB_Loc(const Sql &sql, int sqlLiteTag);
    // Reads of pictures (img.img_bs); the caller reports its own errors.
    ResultSet *GetDBImg(const Sql &sql, QString *error);

    bool ExecSql(const Sql &sql, bool webSql);
    // Every statement in one transaction: all of them or nothing. Blank statements are skipped.
    // Ends the result sets of GetDB and GetDB1 when run on the central server.
    bool ExecLstSql(const QList<Sql> &statements, bool webSql);

    // One statement on the central server: its rows, the number of rows it
    // changed, or the idColumn of the row an INSERT added.
    Result<ResultSet> query(const Sql &sql);
    Result<int> write(const Sql &sql);
    Result<qint64> insert(const Sql &sql, const QString &idColumn);
    // Runs work inside one central transaction and commits when it succeeds; a
    // failure anywhere leaves nothing behind. Work may run twice when the
    // connection had gone before the commit (the first run stored nothing), so
    // it must not keep state between runs.
    template <typename T, typename Work>
    Result<T> inTransaction(Work work);

    // The SQL differences of the central server (known without connecting).
    const Dialect &centralDialect() { return central().dialect(); }

    // The text of the last failure, for logs and tools.
    const QString &lastError() const { return m_lastError; }

    // See DbConnection::setFaultPlan: failures injected into the central connection.
    void setCentralFaultPlan(DbConnection::FaultPlan plan) { central().setFaultPlan(std::move(plan)); }

    static const QString NetworkErrorText;

private:
    enum Slot { MsSql, MsSql1, Api, PreHerbGrp, Loc1, Local, Img, SlotCount };

    DbConnection &central();
    DbConnection &access();
    bool read(DbConnection &connection, const Sql &sql, ResultSet &slot);
    // Reads: run once more on a new connection when the connection had gone.
    template <typename T, typename Work>
    Result<T> withReconnect(DbConnection &connection, Work work);
    template <typename T, typename Work>
    Result<T> transactionOn(DbConnection &connection, Work work);
    template <typename T, typename Work>
    Result<T> transactionOnce(DbConnection &connection, Work &work, bool *committing);
    void logFailure(const char *what, const QString &error);
    void logRefusal(const QString &error);
    void reportNetworkError(ErrorSink::Style style);
    void reportLocalFailure(const DbConnection &connection, const QString &error);

    GatewayConfig m_config;
    ErrorSink &m_errors;
    QSet<QString> m_reportedMissingFiles;
    std::unique_ptr<DbConnection> m_central;
    std::unique_ptr<DbConnection> m_local;
    std::unique_ptr<DbConnection> m_access;
    std::array<ResultSet, SlotCount> m_slots;
    QString m_lastError;
};

template <typename T, typename Work>
Result<T> TDMServer::withReconnect(DbConnection &connection, Work work)
{
    for (int attempt = 0;; ++attempt) {
        QString error;
        Result<T> result = connection.open(&error) ? work(connection) : Result<T>(Failure{error});
        if (result || attempt > 0 || connection.isAlive()) {
            if (!result)
                m_lastError = result.error();
            return result;
        }
        connection.close();
    }
}

template <typename T, typename Work>
Result<T> TDMServer::inTransaction(Work work)
{
    return transactionOn<T>(central(), std::move(work));
}

template <typename T, typename Work>
Result<T> TDMServer::transactionOn(DbConnection &connection, Work work)
{
    for (int attempt = 0;; ++attempt) {
        bool committing = false;
        Result<T> result = transactionOnce<T>(connection, work, &committing);
        if (result)
            return result;
        const bool lost = !connection.isAlive();
        if (lost)
            connection.close();
        if (lost && committing) {
            result = Failure{QStringLiteral("the connection was lost during the commit; what was written may have been stored: %1")
                                 .arg(result.error()),
                             Failure::Kind::Unconfirmed};
        }
        if (!lost || committing || attempt > 0) {
            m_lastError = result.error();
            // A unique key's refusal is the caller's to handle (a number taken meanwhile).
            if (result.failure().kind == Failure::Kind::UniqueViolation)
                logRefusal(result.error());
            else
                logFailure("transaction failed:", result.error());
            return result;
        }
    }
}

template <typename T, typename Work>
Result<T> TDMServer::transactionOnce(DbConnection &connection, Work &work, bool *committing)
{
    Result<Transaction> transaction = Transaction::begin(connection);
    if (!transaction)
        return transaction.failure();
    Result<T> done = work(*transaction);
    if (!done)
        return done;
    *committing = true;
    if (Result<void> committed = transaction->commit(); !committed)
        return committed.failure();
    return done;
}
