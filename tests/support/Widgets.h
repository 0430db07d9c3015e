#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <source_location>
#include <type_traits>

// Helpers of the widget tests.

// A widget of type T that stands in for one a test did not find: made once and
// never destroyed, so that no test can end it while another still holds it.
// Widgets that take their object name first (ClickLabel) are given one.
template<typename T>
T *standIn()
{
    static T *const widget = [] {
        if constexpr (std::is_default_constructible_v<T>)
            return new T();
        else
            return new T(QStringLiteral("standIn"));
    }();
    return widget;
}

// The descendant of `parent` with that object name. A missing one fails the
// current test with a message that names it and the line that asked; the
// answer is then a stand-in of the same type, never a null pointer, so that
// the test runs on to its end without taking the test program down with it.
template<typename T = QWidget>
T *child(const QWidget *parent, const QString &name, std::source_location where = std::source_location::current())
{
    if (T *found = parent->findChild<T *>(name))
        return found;
    const QString message = QStringLiteral("no %1 named \"%2\" under %3 \"%4\"")
                                .arg(QLatin1String(T::staticMetaObject.className()), name,
                                     QLatin1String(parent->metaObject()->className()), parent->objectName());
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
    return standIn<T>();
}

// The pointer entering and leaving a widget. QTest::mouseMove on the offscreen
// platform reports only the entering, so tests of hover states send both.
inline void pointerEnters(QWidget *widget)
{
    const QPointF centre = widget->rect().center();
    QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &event);
}

inline void pointerLeaves(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}
