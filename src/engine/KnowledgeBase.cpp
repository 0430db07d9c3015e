#include "engine/KnowledgeBase.h"

#include "data/TDMServer.h"

bool KnowledgeBase::LoadData(TDMServer &db)
{
    if (m_syndromes.MaxId() != 0)
        return true;
    ResultSet *ds = db.GetDBAPI(SyndromeTable::loadStatement(QStringLiteral("ai_tcm.syn")));
    if (!ds)
        return false;
    m_syndromes.assign(SyndromeTable::LoadDisease(*ds));
    ds->close();
    return true;
}

bool KnowledgeBase::GetAliases(TDMServer &db, int sqlLiteTag, const AliasList::Decipher &decipher)
{
    ResultSet *rows = db.GetDB_Loc(AliasList::loadStatement(), sqlLiteTag);
    if (!rows)
        return false;
    m_aliases.appendRows(*rows, decipher);
    return true;
}
