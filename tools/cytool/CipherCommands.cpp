/*
 * Converts one text between its plain and its enciphered form, as two subcommands in opposite
 * directions. Both go through the same argument parsing, build a cipher from the key text for a
 * single call, and pass the pair of plain and hexadecimal text to a common printer.
 */
#include "Cli.h"
#include "Commands.h"
#include "data/AppSettings.h"
#include "data/TextCipher.h"

#include <QJsonObject>

namespace {

const QString KeyHelp = QStringLiteral("Key text of the cipher (the settings value CIPHER/Key); the program's default when absent.");

// What encrypt and decrypt share: --key, --json and exactly one argument.
struct CipherInvocation
{
    QString input;
    QString keyText;
    bool json = false;
};

// On false the exit code is already set, to 0 after help and to 2 on bad input, and invocation is
// left untouched.
bool parseCipherArgs(const QStringList &args, const QString &description, const QString &argumentName,
                     CipherInvocation *invocation, int *exitCode)
{
    QCommandLineParser parser;
    const QCommandLineOption key(QStringLiteral("key"), KeyHelp, QStringLiteral("text"), AppSettings::DefaultCipherKey);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print a JSON object."));
    parser.addOption(key);
    parser.addOption(json);
    parser.addPositionalArgument(argumentName, QStringLiteral("The text to convert."));
    if (!cli::parse(parser, args, description, exitCode))
        return false;
    const QStringList positional = parser.positionalArguments();
    // A text with spaces has to be quoted in the shell: two unquoted words arrive as two arguments
    // and are refused.
    if (positional.size() != 1) {
        *exitCode = cli::fail(args[0], QStringLiteral("expected exactly one %1 (see --help)").arg(argumentName));
        return false;
    }
    *invocation = {positional[0], parser.value(key), parser.isSet(json)};
    return true;
}

// result repeats whichever of text and hex was just produced; JSON prints the pair, so both
// commands give the same shape.
void printResult(const CipherInvocation &invocation, const QString &text, const QString &hex, const QString &result)
{
    if (invocation.json)
        cli::printJson(QJsonDocument(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("hex"), hex}}));
    else
        cli::print(result);
}

} // namespace

int runEncrypt(const QStringList &args)
{
    CipherInvocation invocation;
    int exitCode = cli::Ok;
    if (!parseCipherArgs(args, QStringLiteral("Enciphers TEXT as the program stores enciphered columns: upper-case hexadecimal."),
                         QStringLiteral("TEXT"), &invocation, &exitCode))
        return exitCode;
    const QString hex = TextCipher(invocation.keyText).EnCrypt(invocation.input);
    printResult(invocation, invocation.input, hex, hex);
    return cli::Ok;
}

int runDecrypt(const QStringList &args)
{
    CipherInvocation invocation;
    int exitCode = cli::Ok;
    if (!parseCipherArgs(args, QStringLiteral("Deciphers HEX, an enciphered column value, back to its text."),
                         QStringLiteral("HEX"), &invocation, &exitCode))
        return exitCode;
    const std::optional<QString> text = TextCipher(invocation.keyText).DeCrypt(invocation.input);
    // Only a missing value is an error; an empty text is a valid result and is printed.
    if (!text)
        return cli::fail(args[0], QStringLiteral("not an enciphered value: expected hexadecimal digits in whole blocks of 32"));
    // The hexadecimal input is echoed as it was typed, with its letter case unchanged.
    printResult(invocation, *text, invocation.input, *text);
    return cli::Ok;
}
