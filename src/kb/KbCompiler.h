#pragma once

#include "kb/KbModel.h"

#include <QVariantList>

class TextCipher;

namespace kb {

// The rows of one table, in the order they are written.
struct TableData
{
    QString name;
    QStringList columns;
    QList<QVariantList> rows;

    void add(QVariantList row) { rows.append(std::move(row)); }
};

// Everything the knowledge sources turn into.
struct CompiledKb
{
    QList<TableData> local;   // the local knowledge file (cy.db)
    QList<TableData> catalog; // the ai_tcm tables of the central server
    TableData herbShop;       // the template clinic's price lists, without shopId
    TableData opeShop;
};

// Resolves the names of the readable sources, checks what they say, and builds
// every table row in its stored form (enciphered names and lists, pinyin
// initials, padded codes). Problems carry the source file and line.
CompiledKb compileKb(const KbModel &model, const TextCipher &cipher, Problems &problems);

} // namespace kb
