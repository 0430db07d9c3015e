/*
 * Holds the hits of one search as a flat list and swaps them whole in show(), inside a model
 * reset; clear() is a swap to no entries.
 */
#include "consult/SearchResults.h"

int SearchResults::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SearchResults::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_entries[index.row()].name;
    return {};
}

void SearchResults::show(Kind kind, QList<TAliease> entries)
{
    beginResetModel();
    m_kind = kind;
    m_entries = std::move(entries);
    endResetModel();
}

void SearchResults::clear()
{
    show(Kind::Findings, {});
}

const TAliease *SearchResults::entry(int row) const
{
    // The pointer reaches into m_entries, so use it before the next show() or clear().
    return row >= 0 && row < m_entries.size() ? &m_entries[row] : nullptr;
}
