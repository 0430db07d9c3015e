#pragma once

#include <QStringList>

// Each subcommand takes its arguments (the first is its own name) and returns the exit code.
using CommandFunction = int (*)(const QStringList &args);

struct Command
{
    const char *name;
    const char *summary;
    CommandFunction run;
    bool drawsPages = false; // needs fonts and painting: runs in a GUI application on the offscreen platform
};

int runDb(const QStringList &args);
int runKb(const QStringList &args);
int runDemo(const QStringList &args);
int runRelease(const QStringList &args);
int runEncrypt(const QStringList &args);
int runDecrypt(const QStringList &args);
int runPinyin(const QStringList &args);
int runScore(const QStringList &args);
int runChkIds(const QStringList &args);
int runAnalyze(const QStringList &args);
int runSearch(const QStringList &args);
int runAudit(const QStringList &args);
int runLoadTest(const QStringList &args);
int runRx(const QStringList &args);
int runPrint(const QStringList &args);
int runReport(const QStringList &args);
int runBackup(const QStringList &args);
int runRestore(const QStringList &args);
