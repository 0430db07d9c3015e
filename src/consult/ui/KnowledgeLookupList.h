// 知识查询 — renders `KnowledgeLookup`
#pragma once

#include <QListView>

class KnowledgeLookup;

// The result list of the knowledge lookup (lstS1): a double click or Enter on
// an entry asks for its explanation page.
class KnowledgeLookupList : public QListView
{
    Q_OBJECT
public:
    explicit KnowledgeLookupList(KnowledgeLookup &lookup, QWidget *parent = nullptr);

Q_SIGNALS:
    void pageRequested(const QString &page);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void request(const QModelIndex &index);

    KnowledgeLookup &m_lookup;
};
