/*
 * Lays out the currency sign, the amount label and the caller's extra widget in one row, packed to
 * the left by a final stretch.
 */
#include "rx/ui/OrderBar.h"

#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>

OrderBar::OrderBar(QWidget *extra, QMargins margins, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlBar"));
    look::setRole(this, look::Role::WorkArea);
    auto *yuan = new QLabel(QStringLiteral("￥"), this);
    yuan->setFont(look::screenFont(16));
    m_price = new QLabel(QStringLiteral("0"), this);
    m_price->setObjectName(QStringLiteral("lblPrice"));
    m_price->setFont(look::screenFont(16, true));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(margins);
    layout->addWidget(yuan);
    layout->addWidget(m_price);
    layout->addSpacing(30);
    // Adding it to the layout makes the bar its parent, so it is deleted with the bar.
    layout->addWidget(extra);
    layout->addStretch(1);
}
