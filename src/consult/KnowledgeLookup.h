#pragma once

#include <QAbstractListModel>

class AliasList;

// The knowledge lookup of the main window (lstS1): the syndromes, formulas and
// herbs whose pinyin initials or name hold the typed text, each with the path
// of its explanation page.
class KnowledgeLookup : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { PageRole = Qt::UserRole + 1 };

    explicit KnowledgeLookup(const AliasList &aliases, QObject *parent = nullptr);

    // Replaces the entries by those of the text (none for an empty text).
    void search(const QString &text);
    QString pageAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        QString name;
        QString page;
    };

    const AliasList &m_aliases;
    QList<Entry> m_entries;
};
