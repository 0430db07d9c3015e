/*
 * Fills a flat list model from an alias search, copying the name and page path of each hit, so
 * that views and pageAt() read them without searching again.
 */
#include "consult/KnowledgeLookup.h"

#include "engine/AliasSearch.h"
#include "engine/KnowledgePages.h"

// The alias list is held by reference and must outlive this model.
KnowledgeLookup::KnowledgeLookup(const AliasList &aliases, QObject *parent)
    : QAbstractListModel(parent)
    , m_aliases(aliases)
{
}

void KnowledgeLookup::search(const QString &text)
{
    beginResetModel();
    m_entries.clear();
    for (const TAliease *alias : searchAliases(m_aliases, AliasQuery::knowledge(text)))
        m_entries.append({alias->name, knowledgepages::pageOf(*alias)});
    endResetModel();
}

QString KnowledgeLookup::pageAt(int row) const
{
    // A row of -1 or one past the end gives an empty path.
    return row >= 0 && row < m_entries.size() ? m_entries[row].page : QString();
}

int KnowledgeLookup::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant KnowledgeLookup::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole)
        return m_entries[index.row()].name;
    if (role == PageRole)
        return m_entries[index.row()].page;
    return {};
}
