/*
 * Starts a program and waits for it, returning exit code -1 and empty outputs when it cannot start
 * or exceeds the timeout.
 */
#include "support/ProgramRun.h"

#include <QProcess>

namespace testsupport {

ProgramRun runProgram(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    ProgramRun run;
    if (!p.waitForFinished(timeoutMs))
        return run;
    run.exitCode = p.exitCode();
    run.output = p.readAllStandardOutput();
    run.errors = p.readAllStandardError();
    return run;
}

} // namespace testsupport
