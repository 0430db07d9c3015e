/*
 * Shows an order as a scrolling flow of row widgets and passes what the user does in them to the
 * model or the search panel. The model holds the data: an edit goes to it, its changed() signal
 * triggers render(), and render() copies the lines back into the widgets. Widget i stands for
 * order row i throughout.
 */
#include "rx/ui/OrderRowArea.h"

#include "rx/OrderModel.h"
#include "rx/ui/OrderSearchPanel.h"
#include "rx/ui/THerbModFra.h"
#include "widgets/FlowLayout.h"
#include "widgets/Look.h"

#include <QMenu>

OrderRowArea::OrderRowArea(const QString &objectName, OrderModel &order, OrderSearchPanel *search, const Rows &rows, QWidget *parent)
    : QScrollArea(parent)
    , m_order(order)
    , m_box(new QWidget(this))
    , m_layout(new FlowLayout(m_box, 10, 10))
    , m_menu(new QMenu(this))
{
    setObjectName(objectName);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    look::setRole(m_box, look::Role::WorkArea);
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_menu->addAction(QStringLiteral("全部删除"), this, [this] { m_order.clear(); })->setObjectName(QStringLiteral("N1"));
    setWidget(m_box);

    // All rows are created here, up to the model's capacity; later only their visibility changes,
    // so the captured index stays valid.
    for (int i = 0; i < order.capacity(); ++i) {
        auto *row = new THerbModFra(m_box);
        row->setObjectName(rows.name + QString::number(i + 1));
        row->setOrderTag(rows.orderTag);
        row->setDoseDecimals(rows.quantityDecimals);
        row->setHints(i == 0 ? rows.nameHint : QString(), i == 0 ? rows.quantityHint : QString());
        row->setTypingOpensSearch(true);
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, row](QPoint at) { m_menu->popup(row->mapToGlobal(at)); });
        // The panel opens just below the row, in the coordinates of its own parent. mapTo()
        // requires that parent to be an ancestor of the row.
        connect(row, &THerbModFra::typedForSearch, search, [search, row, i](const QString &text) {
            search->open(row->mapTo(search->parentWidget(), QPoint(0, row->height())), i, text);
        });
        connect(row, &THerbModFra::listRequested, search, &OrderSearchPanel::focusList);
        connect(row, &THerbModFra::searchClosed, search, &OrderSearchPanel::close);
        connect(row, &THerbModFra::deleteClicked, this, [this, i] { m_order.removeItem(i); });
        connect(row, &THerbModFra::doseEdited, this, [this, row, i](const QString &quantity) {
            // A refused quantity leaves the model unchanged, so the row is set back to the stored
            // text here.
            if (!m_order.setQuantity(i, quantity))
                row->setDose(m_order.line(i).quantity);
        });
        m_layout->addWidget(row);
        m_rows << row;
    }
    connect(&order, &OrderModel::changed, this, &OrderRowArea::render);
    render();
}

void OrderRowArea::render()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const OrderLine line = m_order.line(i);
        THerbModFra *row = m_rows[i];
        row->setHerbId(line.itemId);
        row->setPrice(line.price);
        // Typing in a row can itself lead to this call, so a text that already matches is not
        // written again into the field being edited.
        if (row->name() != line.name)
            row->setName(line.name);
        if (row->dose() != line.quantity)
            row->setDose(line.quantity);
        row->setUnit(line.unit);
        // A row holding an item is shown even beyond the number of shown rows, so no item is
        // hidden.
        row->setVisible(i < m_order.shownRows() || m_order.holdsItem(i));
    }
}

void OrderRowArea::focusFreeRow()
{
    const int free = m_order.freeRow();
    // Visibility is brought up to date before the area scrolls to the row and focuses it. When the
    // order is full, nothing is focused.
    render();
    if (free >= 0) {
        ensureWidgetVisible(m_rows[free]);
        m_rows[free]->focusName();
    }
}
