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
// Every read and write returns a value: rows, a count, an id or the failure.
// Store calls on the central server (query, write, writeAll, insert,
// inTransaction) report nothing and leave the message to their caller. The
// reads whose readers have nobody else to tell (queryReported, queryKnowledge,
// queryLocal) also tell the user through the error sink when they fail.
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

    // One statement on the central server: its rows, the number of rows it
    // changed, or the idColumn of the row an INSERT added.
    Result<ResultSet> query(const Sql &sql);
    Result<int> write(const Sql &sql);
    // Every statement in one central transaction: all of them or nothing. Blank statements are skipped.
    Result<void> writeAll(const QList<Sql> &statements);
    Result<qint64> insert(const Sql &sql, const QString &idColumn);
    // Runs work inside one central transaction and commits when it succeeds; a
    // failure anywhere leaves nothing behind. Work may run twice when the
    // connection had gone before the commit (the first run stored nothing), so
    // it must not keep state between runs.
    template <typename T, typename Work>
    Result<T> inTransaction(Work work);

    // A central read of the clinic records that tells the user "网络异常，获取数据失败"
    // in the program's message box when it fails.
    Result<ResultSet> queryReported(const Sql &sql);
    // A read of the knowledge catalog (ai_tcm.*) on the central server; a failure
    // is told in the standard dialog.
    Result<ResultSet> queryKnowledge(const Sql &sql);
    // A read of the local knowledge: cy.db when sqlLiteTag is 1, loc.mdb otherwise.
    // A failure is told with the database's own text; a missing file is named
    // once, and later reads of it only go to the log.
    Result<ResultSet> queryLocal(const Sql &sql, int sqlLiteTag);

    // The SQL differences of the central server and of the local knowledge
    // (known without connecting).
    const Dialect &centralDialect() { return central().dialect(); }
    const Dialect &localDialect(int sqlLiteTag) { return localKnowledge(sqlLiteTag).dialect(); }

    // See DbConnection::setFaultPlan: failures injected into the central connection.
    void setCentralFaultPlan(DbConnection::FaultPlan plan) { central().setFaultPlan(std::move(plan)); }

    static const QString NetworkErrorText;

private:
    DbConnection &central();
    DbConnection &localKnowledge(int sqlLiteTag);
    Result<ResultSet> read(DbConnection &connection, const Sql &sql);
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
};

template <typename T, typename Work>
Result<T> TDMServer::withReconnect(DbConnection &connection, Work work)
{
    for (int attempt = 0;; ++attempt) {
        QString error;
        Result<T> result = connection.open(&error) ? work(connection) : Result<T>(Failure{error});
        if (result || attempt > 0 || connection.isAlive())
            return result;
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
