#include "widgets/MessageService.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMessages, "cy.widgets.messages", QtWarningMsg)

namespace messages {

namespace {

// Until a program installs its service, messages go to the log and questions
// are answered Cancel, so that nothing ever waits for a box nobody sees.
class LoggedMessages : public MessageService
{
public:
    void showMessage(const QString &text) override { qCWarning(lcMessages) << "message:" << text; }
    void showStandardMessage(const QString &text, const QString & = QString()) override { showMessage(text); }
    bool confirm(const QString &title, const QString &text) override
    {
        qCWarning(lcMessages) << "question answered Cancel:" << title << text;
        return false;
    }
};

MessageService *installed = nullptr;

} // namespace

void install(MessageService *service) { installed = service; }

MessageService &service()
{
    if (installed)
        return *installed;
    static LoggedMessages logged;
    return logged;
}

} // namespace messages

void ShowMessage(const QString &text) { messages::service().showMessage(text); }
