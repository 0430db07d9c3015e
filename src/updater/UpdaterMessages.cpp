/*
 * Shows updater messages through the shared information box, passing the active window.
 */
#include "updater/UpdaterMessages.h"

#include "widgets/StandardBox.h"

#include <QApplication>

void MessageBoxMessages::showMessage(const QString &text)
{
    standardbox::inform(QApplication::activeWindow(), QStringLiteral("提示"), text);
}
