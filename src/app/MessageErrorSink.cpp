/*
 * Passes each reported error to the message service, in the form its style selects.
 */
#include "app/MessageErrorSink.h"

#include "widgets/MessageService.h"

void MessageErrorSink::report(const QString &message, Style style)
{
    if (style == Style::MessageBox)
        messages::service().showMessage(message);
    else
        messages::service().showStandardMessage(message);
}
