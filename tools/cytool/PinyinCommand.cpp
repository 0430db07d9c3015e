/*
 * Takes one text from the command line, has GetHZPYStr work out its pinyin initials and prints
 * them, either bare or in a JSON object next to the text.
 */
#include "Cli.h"
#include "Commands.h"
#include "data/Pinyin.h"

#include <QJsonObject>

int runPinyin(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption defaultValue(QStringLiteral("default"),
                                          QStringLiteral("Put in for a character without an initial (left out when absent)."),
                                          QStringLiteral("text"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print a JSON object."));
    parser.addOption(defaultValue);
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text whose pinyin initials to print."));
    // When parse returns false the command ends with the code it left here.
    int exitCode = cli::Ok;
    if (!cli::parse(parser, args, QStringLiteral("Prints the pinyin initials of TEXT as the program computes them for new names: 黄芩 gives HQ."), &exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    // A text with spaces has to be quoted in the shell, otherwise it arrives as several arguments
    // and is refused.
    if (positional.size() != 1)
        return cli::fail(args[0], QStringLiteral("expected exactly one TEXT (see --help)"));

    // value() returns an empty string when --default is not given, so no separate check is needed.
    const QString initials = GetHZPYStr(positional[0], parser.value(defaultValue));
    if (parser.isSet(json))
        cli::printJson(QJsonDocument(QJsonObject{{QStringLiteral("text"), positional[0]}, {QStringLiteral("initials"), initials}}));
    else
        cli::print(initials);
    return cli::Ok;
}
