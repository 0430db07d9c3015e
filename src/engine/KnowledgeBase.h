#pragma once

#include "engine/AliasList.h"
#include "engine/SyndromeTable.h"

class TDMServer;

// The knowledge the workstation keeps in memory for the whole run: the syndrome table
// from the central knowledge catalog and the alias list from the local knowledge file.
// The main window owns one and hands it to the screens that read it.
class KnowledgeBase
{
public:
    // LoadData: reads the syndrome table once; later calls on a loaded table return true at once.
    // False when the read failed (already reported by the gateway).
    bool LoadData(TDMServer &db);
    // GetAliases: appends the alias list from the local knowledge file chosen by sqlLiteTag.
    bool GetAliases(TDMServer &db, int sqlLiteTag, const AliasList::Decipher &decipher);

    SyndromeTable &syndromes() { return m_syndromes; }
    const SyndromeTable &syndromes() const { return m_syndromes; }
    AliasList &aliases() { return m_aliases; }
    const AliasList &aliases() const { return m_aliases; }

private:
    SyndromeTable m_syndromes;
    AliasList m_aliases;
};
