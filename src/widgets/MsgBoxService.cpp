#include "widgets/MsgBoxService.h"

#include "widgets/TMsgBoxFrm.h"

#include <QApplication>
#include <QMessageBox>

MsgBoxService::MsgBoxService() = default;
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

void MsgBoxService::showStandardMessage(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

bool MsgBoxService::confirm(const QString &title, const QString &text)
{
    return QMessageBox::question(QApplication::activeWindow(), title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok)
        == QMessageBox::Ok;
}
