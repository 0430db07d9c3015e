#pragma once

#include "widgets/MessageService.h"

#include <QPointer>

class TMsgBoxFrm;

// The workstation's message service: the program's message box, created on
// first use and kept for the rest of the run, and the platform's dialogs.
// The workstation installs one that lives as long as its QApplication.
class MsgBoxService : public MessageService
{
public:
    MsgBoxService();
    ~MsgBoxService() override;

    void showMessage(const QString &text) override;
    void showStandardMessage(const QString &text, const QString &title = QString()) override;
    bool confirm(const QString &title, const QString &text) override;

private:
    QPointer<TMsgBoxFrm> m_box;
};
