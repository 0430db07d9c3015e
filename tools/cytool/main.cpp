/*
 * Picks the command named by the first argument from one table and runs it. The table also
 * supplies the usage text, so a new row is enough to make a command both callable and listed. main
 * looks the name up in the raw argv first, because the command decides which kind of Qt
 * application object has to be created.
 */
#include "Cli.h"
#include "Commands.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <vector>

// Each row gives name, summary and function; the extra true on "print" sets drawsPages. Names must
// differ, since the first match wins.
static const std::vector<Command> commands = {
    {"db", "create, upgrade or check the central server and the local knowledge file", runDb},
    {"kb", "check the knowledge sources, build the knowledge databases and write the explanation pages", runKb},
    {"demo", "seed the demo clinic, or add demo patients and visits to it", runDemo},
    {"audit", "who changed a patient or a visit, and when", runAudit},
    {"report", "a clinic's daily or yearly report of visits, fees and commission", runReport},
    {"backup", "a consistent backup of the central server in one file, with checksums", runBackup},
    {"restore", "check a backup file and put the central server back to it", runRestore},
    {"loadtest", "workstations registering visits at once; counts duplicates and lost visits", runLoadTest},
    {"release", "signed release archive for the updater; 'release keygen' makes its key pair", runRelease},
    {"encrypt", "encipher a text as stored in enciphered columns", runEncrypt},
    {"decrypt", "decipher an enciphered column value", runDecrypt},
    {"pinyin", "pinyin initials of a text", runPinyin},
    {"score", "score the syndromes of a rule file against finding codes", runScore},
    {"chkids", "test a formula group's rule against a patient's codes", runChkIds},
    {"analyze", "run the analysis of a consultation on knowledge files", runAnalyze},
    {"search", "what the consultation's search boxes offer for a text", runSearch},
    {"rx", "the safety check of a prescription's herbs ('rx check')", runRx},
    {"print", "print a stored visit into a PDF file or pictures", runPrint, true},
};

static void printUsage()
{
    std::puts("usage: cytool COMMAND [options]   (cytool COMMAND --help for details)\n\ncommands:");
    for (const Command &c : commands)
        std::printf("  %-10s %s\n", c.name, c.summary);
}

// Returns null for an unknown name. The pointer leads into the constant table, so it stays good
// for the whole run.
static const Command *commandNamed(const char *name)
{
    for (const Command &c : commands) {
        if (qstrcmp(c.name, name) == 0)
            return &c;
    }
    return nullptr;
}

int main(int argc, char *argv[])
{
    const Command *named = argc > 1 ? commandNamed(argv[1]) : nullptr;
    std::unique_ptr<QCoreApplication> app;
    if (named && named->drawsPages) {
        // The platform plugin is chosen while QGuiApplication is constructed, so the variable must
        // be set before that. A value already set by the user is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = app->arguments();
    // Drops the program name only. The command's own name stays in front, in the place where the
    // command's parser expects a program name and skips it.
    args.removeFirst();
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        printUsage();
        // Asking for help is a success, while calling the program with no command prints the same
        // text but fails.
        return args.isEmpty() ? cli::Failed : cli::Ok;
    }
    if (named)
        return named->run(args);
    std::fprintf(stderr, "cytool: unknown command '%s'\n", qUtf8Printable(args[0]));
    printUsage();
    return cli::Failed;
}
