#pragma once

#include "data/ServerConfig.h"
#include "kb/KbCompiler.h"

#include <QCommandLineParser>

#include <memory>
#include <optional>

class DbConnection;
class TextCipher;

// The options the knowledge-base and demo commands share: where the sources
// are, which settings file gives the cipher key, and the databases to write.
namespace kbcli {

void addSourceOptions(QCommandLineParser &p);
void addDatabaseOptions(QCommandLineParser &p); // --local and the server options
void addServerOptions(QCommandLineParser &p);   // --sqlite and --pg

QString sourceDir(const QCommandLineParser &p);
QString settingsFile(const QCommandLineParser &p); // empty when not given
std::unique_ptr<TextCipher> cipher(const QCommandLineParser &p);
// The local knowledge file: --local, or db/cy.db beside the settings file.
QString localFile(const QCommandLineParser &p);

struct Central
{
    std::unique_ptr<DbConnection> connection;
    QString label;
    bool postgres = false;
};
// The central server named by --sqlite, --pg or the settings file; none when
// no option names one. A wrong combination sets error. With create, the
// embedded server's folder is made when missing.
std::optional<ServerConfig> serverConfig(const QCommandLineParser &p, bool create, QString *error);
// The server a command cannot work without; none (after telling why, with *code
// set to the exit code) when the options name none or a wrong combination.
std::optional<ServerConfig> requiredServer(const QCommandLineParser &p, const QString &command, int *code);
std::optional<Central> central(const QCommandLineParser &p, bool create, QString *error);

// Reads and compiles the sources; false (with the problems) when they have errors.
// The sources as read go to model when one is given.
bool compile(const QCommandLineParser &p, const TextCipher &cipher, kb::CompiledKb *out, kb::Problems *problems,
             kb::KbModel *model = nullptr);
void printProblems(const kb::Problems &problems, bool json);

} // namespace kbcli
