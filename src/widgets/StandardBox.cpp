/*
 * Builds a message box with its own button captions, runs it modally and reduces the answer to
 * whether the default button was clicked. inform() drops that answer; ask() returns it.
 */
#include "widgets/StandardBox.h"

#include "widgets/Look.h"

#include <QPushButton>

namespace standardbox {

std::unique_ptr<QMessageBox> build(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                                   bool withCancel)
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("standardBox"));
    look::setRole(box.get(), look::Role::Panel);
    QPushButton *ok = box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    // Naming the escape button makes Escape or closing the window count as a click on Cancel, so
    // ask() then returns false.
    if (withCancel)
        box->setEscapeButton(box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
    box->setDefaultButton(ok);
    ok->setFocus();
    return box;
}

namespace {

bool run(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text, bool withCancel)
{
    const std::unique_ptr<QMessageBox> box = build(parent, icon, title, text, withCancel);
    box->exec();
    // build() makes the OK button the default, so this comparison means OK was chosen.
    return box->clickedButton() == box->defaultButton();
}

} // namespace

void inform(QWidget *parent, const QString &title, const QString &text)
{
    run(parent, QMessageBox::Information, title, text, false);
}

bool ask(QWidget *parent, const QString &title, const QString &text)
{
    return run(parent, QMessageBox::Question, title, text, true);
}

} // namespace standardbox
