#include "data/Transaction.h"

#include "data/DbConnection.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>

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
    QSqlDatabase db = connection.database();
    if (!db.transaction())
        return Failure{QStringLiteral("cannot begin a transaction: %1").arg(db.lastError().text())};
    return Transaction(connection);
}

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
    QSqlDatabase db = m_connection->database();
    if (!db.rollback())
        qCWarning(lcTransaction) << "rollback failed:" << db.lastError().text();
    m_connection = nullptr;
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
            return Failure{written.error()};
    }
    return {};
}

Result<void> Transaction::commit()
{
    QSqlDatabase db = m_connection->database();
    if (!db.commit()) {
        const QString error = db.lastError().text();
        rollback();
        return Failure{QStringLiteral("commit failed: %1").arg(error)};
    }
    m_connection = nullptr;
    return {};
}
