#pragma once

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

// Small helpers shared by the cytool subcommands.
namespace cli {

// Exit codes: 0 success, 1 the work found problems, 2 bad input or a failure.
constexpr int Ok = 0;
constexpr int Problems = 1;
constexpr int Failed = 2;

// Prints "cytool <command>: message" on stderr and returns Failed.
int fail(const QString &command, const QString &message);
void print(const QString &text);
void printJson(const QJsonDocument &document);

// Parses a subcommand's arguments (args[0] is the subcommand's name, which is
// not among the parser's positional arguments). Returns
// false when the caller should stop: after --help (exitCode 0) or on bad input (2).
bool parse(QCommandLineParser &parser, const QStringList &args, const QString &description, int *exitCode);

} // namespace cli
