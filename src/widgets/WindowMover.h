#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

// Lets the user move a borderless window by pressing on one of its parts
// (a title bar, or the window and its panels). The window manager moves it
// where it can; elsewhere the window follows the pointer itself.
class WindowMover : public QObject
{
public:
    // `allowed` decides at each press whether a move may start (default: always).
    explicit WindowMover(QWidget *window, std::function<bool()> allowed = {});

    // Pressing on `handle` (and not on a child that takes the press) moves the window.
    void addHandle(QWidget *handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_allowed;
    bool m_dragging = false;
    QPoint m_grabOffset;
};
