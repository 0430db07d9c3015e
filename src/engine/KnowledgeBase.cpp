/*
 * Fills the in-memory syndrome table and alias list through the gateway.
 */
#include "engine/KnowledgeBase.h"

#include "data/TDMServer.h"

bool KnowledgeBase::LoadData(TDMServer &db)
{
    // A MaxId of 0 stands for a table not yet loaded, so a failed read can be tried again.
    if (m_syndromes.MaxId() != 0)
        return true;
    Result<ResultSet> rows = db.queryKnowledge(SyndromeTable::loadStatement(QStringLiteral("ai_tcm.syn")));
    if (!rows)
        return false;
    m_syndromes.assign(SyndromeTable::LoadDisease(*rows));
    return true;
}

bool KnowledgeBase::GetAliases(TDMServer &db, int sqlLiteTag, const AliasList::Decipher &decipher)
{
    Result<ResultSet> rows = db.queryLocal(AliasList::loadStatement(), sqlLiteTag);
    if (!rows)
        return false;
    m_aliases.appendRows(*rows, decipher);
    return true;
}
