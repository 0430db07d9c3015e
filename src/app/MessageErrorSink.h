#pragma once

#include "data/ErrorSink.h"

// Shows what the gateway reports through the program's message service.
class MessageErrorSink : public ErrorSink
{
public:
    void report(const QString &message, Style style) override;
};
