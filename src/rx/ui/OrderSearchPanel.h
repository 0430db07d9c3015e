#pragma once

#include "rx/OrderSearchEntry.h"

#include <QWidget>

class ClickLabel;
class OrderModel;
class QLineEdit;
class QListWidget;

// The search panel of an order (pnlSearch): the search edit, the button "关闭"
// and the list. A row of the order opens it with the typed character; every
// change of the text asks the order for entries; Down or Enter goes to the
// list, Enter or a double click there hands the entry to the order for that
// row, and the panel closes once the order has taken it.
class OrderSearchPanel : public QWidget
{
    Q_OBJECT
public:
    OrderSearchPanel(OrderModel &order, const QString &listName, QSize size, QWidget *parent);

    // An emptied search closes the panel instead of listing nothing.
    void setClosesWhenEmptied(bool closes) { m_closesWhenEmptied = closes; }
    // Shown in front at `pos` (in the parent's coordinates) for the order's
    // `row`, with `text` in the edit, which has the focus with the caret at the end.
    void open(QPoint pos, int row, const QString &text);
    void close();
    // Moves the focus to the list and selects its first entry.
    void focusList();

Q_SIGNALS:
    // The order took an entry picked for `row`.
    void picked(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &text);
    void pick(int index);

    OrderModel &m_order;
    QLineEdit *edtSearch;
    ClickLabel *pnlCloseSearch;
    QListWidget *m_list;
    QList<OrderSearchEntry> m_entries;
    int m_row = -1;
    bool m_closesWhenEmptied = false;
};
