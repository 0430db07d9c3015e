#pragma once

#include <QWidget>

class QLabel;

// The bar under an order (pnlBar): "￥" and the order's amount (lblPrice),
// then, after a gap, what the order adds to it.
class OrderBar : public QWidget
{
    Q_OBJECT
public:
    OrderBar(QWidget *extra, QMargins margins, QWidget *parent);

    QLabel *price() const { return m_price; }

private:
    QLabel *m_price;
};
