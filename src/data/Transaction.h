#pragma once

#include "data/Result.h"
#include "data/ResultSet.h"
#include "data/Sql.h"

class DbConnection;
class Dialect;

// One transaction on an open connection, rolled back when it goes out of scope
// without a successful commit, so that an early return or a failed statement
// leaves nothing behind:
//
//     Result<Transaction> work = Transaction::begin(connection);
//     if (!work)
//         return Failure{work.error()};
//     if (Result<int> changed = work->write(update); !changed || *changed != 1)
//         return Failure{...};            // rolled back here
//     return work->commit();
class Transaction
{
public:
    // Opens the connection when needed and begins.
    static Result<Transaction> begin(DbConnection &connection);

    Transaction(Transaction &&other) noexcept;
    Transaction &operator=(Transaction &&) = delete;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    // The SQL differences of the connection's server.
    const Dialect &dialect() const;

    // Statements inside the transaction (see DbConnection).
    Result<ResultSet> read(const Sql &sql) const;
    Result<int> write(const Sql &sql) const;
    Result<qint64> insert(const Sql &sql, const QString &idColumn) const;
    // Runs every non-blank statement in order and stops at the first failure.
    Result<void> writeAll(const QList<Sql> &statements) const;

    // Ends the transaction; after a failed commit everything is rolled back.
    Result<void> commit();

private:
    explicit Transaction(DbConnection &connection);
    void rollback();

    DbConnection *m_connection;
};
