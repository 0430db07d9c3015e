#include "updater/UpdaterMessages.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxMessages::showMessage(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("提示"), text);
}
