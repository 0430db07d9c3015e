/*
 * Turns compiled tables into databases along two paths that share one writer: a local SQLite file
 * built from nothing under a temporary name and then renamed, and catalog tables on a central
 * server, emptied and refilled in place. Both bring the schema up first and then write the rows
 * inside one transaction, leaving before the commit when a statement fails. The failure text goes
 * back through the caller's string.
 */
#include "kb/KbBuilder.h"

#include "data/DbConnection.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace kb {

bool insertRows(DbConnection &db, const TableData &table, QString *error)
{
    // One placeholder per column, so every row must hold as many values as the table has columns.
    // Only table and column names enter the text itself; the values are bound.
    const QStringList marks(table.columns.size(), QStringLiteral("?"));
    const QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table.name, table.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery query(db.database());
    for (const QVariantList &row : table.rows) {
        if (!db.exec(query, Sql(text, row), error)) {
            *error = QStringLiteral("%1: %2").arg(table.name, *error);
            return false;
        }
    }
    return true;
}

namespace {

// Fills the tables in one transaction; with replace, their old rows go first.
bool writeTables(DbConnection &db, const QList<TableData> &tables, bool replace, QString *error)
{
    Result<Transaction> work = Transaction::begin(db);
    if (!work) {
        *error = work.error();
        return false;
    }
    for (const TableData &t : tables) {
        if (replace) {
            if (Result<int> cleared = work->write(Sql(QStringLiteral("DELETE FROM ") + t.name)); !cleared) {
                *error = QStringLiteral("%1: %2").arg(t.name, cleared.error());
                return false;
            }
        }
        if (!insertRows(db, t, error))
            return false;
    }
    if (Result<void> committed = work->commit(); !committed) {
        *error = committed.error();
        return false;
    }
    return true;
}

} // namespace

KbBuilder::KbBuilder(const CompiledKb &compiled)
    : m_compiled(compiled)
{
}

bool KbBuilder::buildLocal(const QString &file, QString *error) const
{
    const QString temporary = file + QStringLiteral(".building");
    // A file left by an interrupted run would otherwise be opened and filled a second time.
    QFile::remove(temporary);
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of %1").arg(file);
        return false;
    }
    bool ok = false;
    {
        // The inner scope closes and destroys the connection before the file is renamed or
        // removed, which some platforms refuse while it is open.
        std::unique_ptr<DbConnection> db = DbConnection::localSqlite(temporary, false);
        ok = Schema(*db, Schema::Target::Local).init(error) && writeTables(*db, m_compiled.local, false, error);
        db->close();
    }
    if (ok && QFile::exists(file) && !QFile::remove(file)) {
        *error = QStringLiteral("cannot replace %1").arg(file);
        ok = false;
    }
    if (ok && !QFile::rename(temporary, file)) {
        *error = QStringLiteral("cannot move the new file to %1").arg(file);
        ok = false;
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

bool KbBuilder::buildCatalog(DbConnection &central, QString *error) const
{
    Schema schema(central, Schema::Target::Central);
    if (!schema.upgrade(error))
        return false;
    return writeTables(central, m_compiled.catalog, true, error);
}

} // namespace kb
