/*
 * Gives the subcommands one way to parse arguments, print and fail: errors go to stderr with the
 * command's name, results to stdout as UTF-8.
 */
#include "Cli.h"

#include <QCoreApplication>

#include <cstdio>

namespace cli {

int fail(const QString &command, const QString &message)
{
    std::fprintf(stderr, "cytool %s: %s\n", qUtf8Printable(command), qUtf8Printable(message));
    return Failed;
}

void print(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void printJson(const QJsonDocument &document)
{
    // Indented JSON already ends in a line break, so none is added.
    std::fputs(document.toJson(QJsonDocument::Indented).constData(), stdout);
}

bool parse(QCommandLineParser &parser, const QStringList &args, const QString &description, int *exitCode)
{
    parser.setApplicationDescription(description);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    // The parser takes the first word as the program's name.
    QStringList argv = args;
    // Writing to index 0 needs a non-empty list, so args must hold at least the subcommand's name.
    argv[0] = QStringLiteral("cytool ") + args.value(0);
    // parse, unlike process, returns on an error instead of ending the program, so the caller
    // decides the exit code.
    if (!parser.parse(argv)) {
        *exitCode = fail(args.value(0), parser.errorText());
        return false;
    }
    if (parser.isSet(help)) {
        // The usage line names the subcommand rather than the program's path.
        QString text = parser.helpText();
        text.replace(QCoreApplication::arguments().constFirst(), QStringLiteral("cytool ") + args.value(0));
        std::fputs(text.toUtf8().constData(), stdout);
        *exitCode = Ok;
        return false;
    }
    return true;
}

} // namespace cli
