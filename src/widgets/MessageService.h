#pragma once

#include <QString>

// How the program talks to the user in modal boxes. The workstation's main()
// installs the service that shows the program's message box; tests install a
// recorder. With none installed, messages are only logged and questions are
// answered Cancel, so that nothing blocks on a box.
class MessageService
{
public:
    virtual ~MessageService() = default;

    // The program's own message box (title "提示", one button "确定").
    virtual void showMessage(const QString &text) = 0;
    // The platform's standard message dialog, used by a few older paths; its
    // title is the program's name unless one is given.
    virtual void showStandardMessage(const QString &text, const QString &title = QString()) = 0;
    // An OK/Cancel question; true for OK.
    virtual bool confirm(const QString &title, const QString &text) = 0;
};

namespace messages {
// Installs the service every message goes through (not owned; nullptr restores the logging default).
void install(MessageService *service);
MessageService &service();
} // namespace messages

// Shows `text` through the installed service: in the workstation, the program's
// message box, waiting until it is closed. Works before the main window exists.
void ShowMessage(const QString &text);
