#pragma once

#include <QWidget>

// What the workstation sees of an order form: the caption of its tab, which
// follows the order.
class OrderForm : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The caption of the form's tab: its name and what the order holds.
    virtual QString tabCaption() const = 0;

Q_SIGNALS:
    void tabCaptionChanged(const QString &caption);
};
