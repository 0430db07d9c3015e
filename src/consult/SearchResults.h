#pragma once

#include "engine/Knowledge.h"

#include <QAbstractListModel>

// The entries a search box offers (LstSym): copies of the aliases found, shown by name.
class SearchResults : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Kind { Findings, Diagnoses };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void show(Kind kind, QList<TAliease> entries);
    void clear();

    Kind kind() const { return m_kind; }
    const QList<TAliease> &entries() const { return m_entries; }
    const TAliease *entry(int row) const;

private:
    Kind m_kind = Kind::Findings;
    QList<TAliease> m_entries;
};
