/*
 * Turns mouse events on a label into button-like signals. A click needs a left press and a left
 * release inside the label.
 */
#include "widgets/ClickLabel.h"

#include "widgets/Look.h"

#include <QMouseEvent>

ClickLabel::ClickLabel(const QString &objectName, const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setObjectName(objectName);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag and cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset before the signal, so slots run with the label ready for the next press.
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

void ClickLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    look::setHot(this, true);
    Q_EMIT entered();
}

void ClickLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    look::setHot(this, false);
    Q_EMIT left();
}
