/*
 * Ties a database transaction to the lifetime of an object. A non-null m_connection means the
 * transaction is still open: begin sets it, commit and rollback clear it, and the destructor rolls
 * back whatever is left. Statements go straight to the connection, so they must come before
 * commit.
 */
#include "data/Transaction.h"

#include "data/DbConnection.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcTransaction, "cy.data.transaction", QtWarningMsg)

Transaction::Transaction(DbConnection &connection)
    : m_connection(&connection)
{
}

Result<Transaction> Transaction::begin(DbConnection &connection)
{
    QString error;
    if (!connection.open(&error))
        return Failure{error};
    if (Result<void> begun = connection.begin(); !begun)
        return Failure{QStringLiteral("cannot begin a transaction: %1").arg(begun.error())};
    return Transaction(connection);
}

// Emptying the source leaves one owner, so the moved-from object's destructor does not roll back a
// transaction that goes on.
Transaction::Transaction(Transaction &&other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr))
{
}

Transaction::~Transaction()
{
    if (m_connection)
        rollback();
}

void Transaction::rollback()
{
    if (Result<void> rolledBack = m_connection->rollback(); !rolledBack)
        qCWarning(lcTransaction) << "rollback failed:" << rolledBack.error();
    // Cleared even when the rollback failed, so the destructor does not try a second time.
    m_connection = nullptr;
}

const Dialect &Transaction::dialect() const
{
    return m_connection->dialect();
}

Result<ResultSet> Transaction::read(const Sql &sql) const
{
    return m_connection->read(sql);
}

Result<int> Transaction::write(const Sql &sql) const
{
    return m_connection->write(sql);
}

Result<qint64> Transaction::insert(const Sql &sql, const QString &idColumn) const
{
    return m_connection->insert(sql, idColumn);
}

Result<void> Transaction::writeAll(const QList<Sql> &statements) const
{
    for (const Sql &statement : statements) {
        if (statement.text.trimmed().isEmpty())
            continue;
        if (Result<int> written = write(statement); !written)
            return written.failure();
    }
    return {};
}

Result<void> Transaction::commit()
{
    if (Result<void> committed = m_connection->commit(); !committed) {
        // The committed result holds its own error, which is still readable after the rollback.
        rollback();
        return Failure{QStringLiteral("commit failed: %1").arg(committed.error())};
    }
    m_connection = nullptr;
    return {};
}
