#include "kb/KbBuilder.h"

#include "data/DbConnection.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace kb {

bool insertRows(DbConnection &db, const TableData &table, QString *error)
{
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

KbBuilder::KbBuilder(const CompiledKb &compiled)
    : m_compiled(compiled)
{
}

bool KbBuilder::buildLocal(const QString &file, QString *error) const
{
    const QString temporary = file + QStringLiteral(".building");
    QFile::remove(temporary);
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of %1").arg(file);
        return false;
    }
    bool ok = false;
    {
        std::unique_ptr<DbConnection> db = DbConnection::localSqlite(temporary, false);
        Schema schema(*db, Schema::Target::Local);
        ok = schema.init(error) && db->database().transaction();
        for (const TableData &t : m_compiled.local) {
            if (!ok)
                break;
            ok = insertRows(*db, t, error);
        }
        ok = ok && db->database().commit();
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
    QSqlDatabase db = central.database();
    if (!db.transaction()) {
        *error = QStringLiteral("cannot begin a transaction");
        return false;
    }
    bool ok = true;
    QSqlQuery query(db);
    for (const TableData &t : m_compiled.catalog) {
        ok = central.exec(query, Sql(QStringLiteral("DELETE FROM ") + t.name), error) && insertRows(central, t, error);
        if (!ok)
            break;
    }
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

} // namespace kb
