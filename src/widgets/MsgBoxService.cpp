/*
 * Routes messages to one reused TMsgBoxFrm and to standardbox dialogs, each placed over the window
 * active at the time of the call.
 */
#include "widgets/MsgBoxService.h"

#include "widgets/StandardBox.h"
#include "widgets/TMsgBoxFrm.h"

#include <QApplication>

MsgBoxService::MsgBoxService() = default;
// A widget must not be deleted once the QApplication is gone, so the box is then left alone.
MsgBoxService::~MsgBoxService()
{
    if (qApp)
        delete m_box;
}

void MsgBoxService::showMessage(const QString &text)
{
    if (!m_box)
        m_box = new TMsgBoxFrm;
    m_box->showModal(text, QApplication::activeWindow());
}

void MsgBoxService::showStandardMessage(const QString &text, const QString &title)
{
    standardbox::inform(QApplication::activeWindow(), title.isEmpty() ? QApplication::applicationDisplayName() : title, text);
}

bool MsgBoxService::confirm(const QString &title, const QString &text)
{
    return standardbox::ask(QApplication::activeWindow(), title, text);
}
