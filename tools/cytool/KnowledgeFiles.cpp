/*
 * Each lookup here opens a SQLite file read-only, runs a single statement and hands back its rows
 * as a ResultSet. The two loaders pass those rows on to the syndrome table or the alias list. No
 * connection is kept between calls, so every lookup opens the file anew.
 */
#include "KnowledgeFiles.h"

#include "data/DbConnection.h"
#include "data/TextCipher.h"
#include "engine/AliasList.h"
#include "engine/SyndromeTable.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace knowledgefiles {

std::optional<ResultSet> read(const QString &file, const Sql &sql, QString *error)
{
    // A folder fails this test as well as a missing path, and the message names the file before
    // any connection is made.
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("no such file: %1").arg(file);
        return std::nullopt;
    }
    const std::unique_ptr<DbConnection> db = DbConnection::localSqlite(file, true);
    if (!db->open(error))
        return std::nullopt;
    QSqlQuery query(db->database());
    if (!db->exec(query, sql, error))
        return std::nullopt;
    return ResultSet::fromQuery(query);
}

bool hasTable(const QString &file, const QString &table)
{
    // The message is dropped: a file that cannot be read gives false, just as a missing table
    // does.
    QString error;
    const std::optional<ResultSet> rows =
            read(file, Sql(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}),
                 &error);
    return rows && rows->recordCount() > 0;
}

bool loadSyndromes(const QString &file, SyndromeTable &table, QString *error)
{
    std::optional<ResultSet> rows = read(file, SyndromeTable::loadStatement(QStringLiteral("syn")), error);
    if (!rows)
        return false;
    // Reached only when the read succeeded, so on failure the caller's table keeps its former
    // contents.
    table.assign(SyndromeTable::LoadDisease(*rows));
    return true;
}

bool loadAliases(const QString &file, const TextCipher &cipher, AliasList &aliases, QString *error)
{
    std::optional<ResultSet> rows = read(file, AliasList::loadStatement(), error);
    if (!rows)
        return false;
    aliases.appendRows(*rows, [&cipher](const QString &stored) { return cipher.DeCrypt(stored); });
    return true;
}

QJsonObject candidateJson(const TIll &ill)
{
    return {{QStringLiteral("id"), ill.Id},
            {QStringLiteral("name"), ill.Name},
            {QStringLiteral("score"), ill.SymWeight},
            {QStringLiteral("count"), ill.SymCount},
            {QStringLiteral("matchModFlag"), ill.MatchModFlag}};
}

} // namespace knowledgefiles
