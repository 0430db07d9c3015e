/*
 * Shows the lookup model as a read-only list and turns a double click or Enter into one request,
 * which emits the page of that row.
 */
#include "consult/ui/KnowledgeLookupList.h"

#include "consult/KnowledgeLookup.h"

#include <QKeyEvent>

KnowledgeLookupList::KnowledgeLookupList(KnowledgeLookup &lookup, QWidget *parent)
    : QListView(parent)
    , m_lookup(lookup)
{
    setObjectName(QStringLiteral("lstS1"));
    setModel(&m_lookup);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::doubleClicked, this, &KnowledgeLookupList::request);
}

void KnowledgeLookupList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        request(currentIndex());
    else
        QListView::keyPressEvent(event);
}

void KnowledgeLookupList::request(const QModelIndex &index)
{
    // Without a current entry the index is invalid and row() is -1, so pageAt() has to accept
    // that; an empty page emits nothing.
    if (const QString page = m_lookup.pageAt(index.row()); !page.isEmpty())
        Q_EMIT pageRequested(page);
}
