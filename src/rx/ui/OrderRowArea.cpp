#include "rx/ui/OrderRowArea.h"

#include "rx/ui/OrderSearchPanel.h"
#include "rx/ui/THerbModFra.h"
#include "widgets/FlowLayout.h"
#include "widgets/Look.h"

#include <QMenu>

OrderRowArea::OrderRowArea(const QString &objectName, std::function<void()> clearAll, QWidget *parent)
    : QScrollArea(parent)
    , m_box(new QWidget(this))
    , m_rows(new FlowLayout(m_box, 10, 10))
    , m_menu(new QMenu(this))
{
    setObjectName(objectName);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    look::setRole(m_box, look::Role::WorkArea);
    m_rows->setContentsMargins(10, 10, 10, 10);
    m_menu->addAction(QStringLiteral("全部删除"), this, std::move(clearAll))->setObjectName(QStringLiteral("N1"));
    setWidget(m_box);
}

THerbModFra *OrderRowArea::addRow(const QString &objectName, OrderSearchPanel *search,
                                  std::function<void(int row, const QString &text)> openSearch)
{
    auto *row = new THerbModFra(m_box);
    row->setObjectName(objectName);
    row->setTypingOpensSearch(true);
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, this, [this, row](QPoint at) { m_menu->popup(row->mapToGlobal(at)); });
    connect(row, &THerbModFra::typedForSearch, this,
            [openSearch = std::move(openSearch), index = m_count](const QString &text) { openSearch(index, text); });
    connect(row, &THerbModFra::listRequested, search, &OrderSearchPanel::focusList);
    connect(row, &THerbModFra::searchClosed, search, &OrderSearchPanel::close);
    m_rows->addWidget(row);
    ++m_count;
    return row;
}
