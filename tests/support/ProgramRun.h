#pragma once

#include <QByteArray>
#include <QStringList>

namespace testsupport {

// One finished run of a program: its exit code (-1 when it did not finish in time) and output.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

ProgramRun runProgram(const QString &program, const QStringList &args, int timeoutMs = 30000);

} // namespace testsupport
