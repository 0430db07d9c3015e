#pragma once

#include <QMessageBox>

#include <memory>

// The platform's message dialog in the program's words: buttons "确定" and
// "取消", "确定" the default (Enter or Space answers it), and colours of its own,
// so that the light text the program's windows give their labels never lands on
// a light box.
namespace standardbox {
// The box itself, not yet shown.
std::unique_ptr<QMessageBox> build(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                                   bool withCancel);
void inform(QWidget *parent, const QString &title, const QString &text);
// True when the user answered "确定".
bool ask(QWidget *parent, const QString &title, const QString &text);
} // namespace standardbox
