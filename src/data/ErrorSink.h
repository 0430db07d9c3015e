#pragma once

#include <QString>

// Where the gateway reports a failed read. The workstation shows the text in a
// message box, cytool prints it, tests record it.
class ErrorSink
{
public:
    // The program's own message box, or the plain standard dialog.
    enum class Style { MessageBox, StandardDialog };

    virtual ~ErrorSink() = default;
    virtual void report(const QString &message, Style style) = 0;
};

// Prints reports on stderr.
class StderrErrorSink : public ErrorSink
{
public:
    void report(const QString &message, Style style) override;
};
