#pragma once

#include "data/ResultSet.h"
#include "data/Sql.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class AliasList;
class SyndromeTable;
class TextCipher;
struct TIll;

// Reads the knowledge tables of plain SQLite files named on the command line.
namespace knowledgefiles {

// The rows of one statement on a file opened read-only; nullopt with *error on failure.
std::optional<ResultSet> read(const QString &file, const Sql &sql, QString *error);
bool hasTable(const QString &file, const QString &table);
// The open syndromes of the file's syn table into table.
bool loadSyndromes(const QString &file, SyndromeTable &table, QString *error);

// The alias list of a local knowledge file (cy.db), names deciphered with cipher.
bool loadAliases(const QString &file, const TextCipher &cipher, AliasList &aliases, QString *error);

// A scored candidate for JSON output: id, name, score, count, matchModFlag.
QJsonObject candidateJson(const TIll &ill);

} // namespace knowledgefiles
