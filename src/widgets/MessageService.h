#pragma once

#include <QString>

// How the program talks to the user in modal boxes. The workstation installs
// the service that shows the program's message box; tests install a recorder
// so that nothing blocks.
class MessageService
{
public:
    virtual ~MessageService() = default;

    // The program's own message box (title "提示", one button "确定").
    virtual void showMessage(const QString &text) = 0;
    // The platform's standard message dialog, used by a few older paths.
    virtual void showStandardMessage(const QString &text) = 0;
    // An OK/Cancel question; true for OK.
    virtual bool confirm(const QString &title, const QString &text) = 0;
};

namespace messages {
// Installs the service every message goes through (not owned; nullptr restores the default).
void install(MessageService *service);
MessageService &service();
} // namespace messages

// Shows `text` in the program's message box and waits until it is closed.
// Works before the main window exists.
void ShowMessage(const QString &text);
