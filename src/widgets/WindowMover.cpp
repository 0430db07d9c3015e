/*
 * Lets a window be dragged by its handles, leaving the move to the window system where it can and
 * otherwise following the mouse itself. The handles share one drag state.
 */
#include "widgets/WindowMover.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowMover::WindowMover(QWidget *window, std::function<bool()> allowed)
    : QObject(window), m_window(window), m_allowed(std::move(allowed))
{
}

void WindowMover::addHandle(QWidget *handle)
{
    handle->installEventFilter(this);
}

bool WindowMover::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Returning false passes the press on to the handle. An empty m_allowed permits dragging.
        if (mouse->button() != Qt::LeftButton || (m_allowed && !m_allowed()))
            return false;
        QWindow *handle = m_window->windowHandle();
        if (handle && handle->startSystemMove())
            return true;
        m_dragging = true;
        // With the pointer at (500, 300) and the window at (420, 280) the offset is (80, 20);
        // moving to (510, 300) puts the window at (430, 280).
        m_grabOffset = mouse->globalPosition().toPoint() - m_window->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            m_window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_grabOffset);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}
