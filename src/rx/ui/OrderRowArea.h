#pragma once

#include <QScrollArea>

class FlowLayout;
class OrderModel;
class OrderSearchPanel;
class QMenu;
class THerbModFra;

// The rows of an order form: as many side by side as the width takes, the area
// scrolling only downwards. Each row shows a line of the order and hands the
// user's typing to it: a typed character opens the order's search under the
// row, a typed quantity and the delete image go to the order, and the context
// menu "全部删除" empties it.
class OrderRowArea : public QScrollArea
{
public:
    // How the rows look: their names (with the row's number from 1), the tag of
    // their order, the decimals of the quantity, and the hints of the first row.
    struct Rows
    {
        QString name;
        int orderTag;
        int quantityDecimals;
        QString nameHint;
        QString quantityHint;
    };

    OrderRowArea(const QString &objectName, OrderModel &order, OrderSearchPanel *search, const Rows &rows, QWidget *parent);

    THerbModFra *row(int index) const { return m_rows[index]; }
    // The focus on the order's first free row, scrolled into view.
    void focusFreeRow();

private:
    // The order's lines in the rows; the rows it does not show are hidden.
    void render();

    OrderModel &m_order;
    QWidget *m_box;
    FlowLayout *m_layout;
    QMenu *m_menu;
    QList<THerbModFra *> m_rows;
};
