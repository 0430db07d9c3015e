#pragma once

#include "kb/KbCompiler.h"

#include <memory>

class DbConnection;
class TextCipher;

namespace kb {

// Writes rows into an open database in the caller's transaction.
bool insertRows(DbConnection &db, const TableData &table, QString *error);

// Builds the knowledge databases from compiled sources: a fresh local file
// (written beside the target and moved over it, so a failure keeps the old
// one) and the ai_tcm tables of a central server, replaced in one transaction.
class KbBuilder
{
public:
    explicit KbBuilder(const CompiledKb &compiled);

    bool buildLocal(const QString &file, QString *error) const;
    bool buildCatalog(DbConnection &central, QString *error) const;

private:
    const CompiledKb &m_compiled;
};

} // namespace kb
