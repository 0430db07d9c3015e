#pragma once

#include <QScrollArea>

#include <functional>

class FlowLayout;
class OrderSearchPanel;
class QMenu;
class THerbModFra;

// The rows of an order form: as many side by side as the width takes, the area
// scrolling only downwards; each row has the context menu "全部删除" and hands
// its typing to the form's search panel.
class OrderRowArea : public QScrollArea
{
public:
    OrderRowArea(const QString &objectName, std::function<void()> clearAll, QWidget *parent);

    // A new row at the end. Typing into it calls `openSearch` with the row's
    // index and text; its list and close keys go to `search`.
    THerbModFra *addRow(const QString &objectName, OrderSearchPanel *search,
                        std::function<void(int row, const QString &text)> openSearch);

private:
    QWidget *m_box;
    FlowLayout *m_rows;
    QMenu *m_menu;
    int m_count = 0;
};
