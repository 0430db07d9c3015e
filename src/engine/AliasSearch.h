#pragma once

#include "engine/AliasList.h"

#include <QList>
#include <QStringList>

// What a search box asks of the alias list.
struct AliasQuery
{
    QString text;        // as typed; blanks around it do not count
    QStringList types;   // alias types taken: "1" findings, "2" syndromes, "8" TCM diagnoses, ...
    QString genderCode;  // "1" or "2": entries for the other gender only are left out; empty: no filter
    int limit = 0;       // at most this many entries
    bool withPageOnly = false;  // only entries with a page on the knowledge site (exTag "1")
    QStringList leftOut;        // entries whose name holds one of these are left out

    // The finding search of the consultation (51 entries, by the patient's gender).
    static AliasQuery findings(const QString &text, const QString &genderCode);
    // The diagnosis search: syndromes and TCM diagnoses (11 entries).
    static AliasQuery diagnoses(const QString &text);
    // The knowledge lookup of the main window: syndromes, herbs and formulas that
    // have an explanation page, but no syndrome named after a formula (51 entries).
    static AliasQuery knowledge(const QString &text);
};

// The entries of the query's types whose pinyin initials or name hold the text,
// without regard to case, in the list's order (shortest names first), up to the
// limit. Entries without a name are never offered. The pointers stay valid while
// the list is not changed.
QList<const TAliease *> searchAliases(const AliasList &aliases, const AliasQuery &query);
