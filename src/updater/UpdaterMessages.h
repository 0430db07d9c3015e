#pragma once

#include <QString>

// Where the updater's window sends its messages: a message box in the
// program, a recorder in tests.
class UpdaterMessages
{
public:
    virtual ~UpdaterMessages() = default;
    virtual void showMessage(const QString &text) = 0;
};

// The program's form: a modal box with one OK button.
class MessageBoxMessages : public UpdaterMessages
{
public:
    void showMessage(const QString &text) override;
};
