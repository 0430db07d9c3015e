#include "widgets/MessageService.h"

#include "widgets/MsgBoxService.h"

namespace messages {

namespace {
MessageService *installed = nullptr;
}

void install(MessageService *service) { installed = service; }

MessageService &service()
{
    if (installed)
        return *installed;
    static MsgBoxService standard;
    return standard;
}

} // namespace messages

void ShowMessage(const QString &text) { messages::service().showMessage(text); }
