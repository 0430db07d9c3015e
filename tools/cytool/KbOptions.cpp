/*
 * Declares the options that the knowledge commands share and turns the parsed values into paths, a
 * cipher, a server configuration and compiled sources. A command first calls the add functions,
 * then parses, then asks the other functions, which read the parser afresh on each call and keep
 * no state. An option that names a thing directly wins over what the settings file implies.
 */
#include "KbOptions.h"

#include "Cli.h"
#include "kb/KbSources.h"

#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/TextCipher.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace kbcli {

// cipher(), localFile() and serverConfig() look up --settings too, so a command that uses them
// needs this option declared.
void addSourceOptions(QCommandLineParser &p)
{
    p.addOption({QStringLiteral("kb"), QStringLiteral("The knowledge sources folder (default: the kb/ folder of this source tree)."), QStringLiteral("dir")});
    p.addOption({QStringLiteral("settings"), QStringLiteral("The settings file (db/set.ini): the cipher key and, unless named otherwise, the central server."), QStringLiteral("set.ini")});
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the outcome as JSON.")});
}

void addDatabaseOptions(QCommandLineParser &p)
{
    p.addOption({QStringLiteral("local"), QStringLiteral("The local knowledge file (cy.db)."), QStringLiteral("file")});
    addServerOptions(p);
}

// Kept apart from addDatabaseOptions so that a command can offer a server without a local
// knowledge file.
void addServerOptions(QCommandLineParser &p)
{
    p.addOption({QStringLiteral("sqlite"), QStringLiteral("The embedded central server's folder."), QStringLiteral("dir")});
    p.addOption({QStringLiteral("pg"), QStringLiteral("A PostgreSQL connection \"host=.. port=.. dbname=.. user=..\"."), QStringLiteral("conninfo")});
}

QString sourceDir(const QCommandLineParser &p)
{
    // CY_KB_SOURCE_DIR is set at build time and must be a string literal, as QStringLiteral takes
    // nothing else.
    return p.isSet(QStringLiteral("kb")) ? p.value(QStringLiteral("kb")) : QStringLiteral(CY_KB_SOURCE_DIR);
}

QString settingsFile(const QCommandLineParser &p)
{
    return p.value(QStringLiteral("settings"));
}

// Without a settings file the default key applies. Texts encrypted under one key need the same key
// to be read, so building and checking should name the same settings.
std::unique_ptr<TextCipher> cipher(const QCommandLineParser &p)
{
    const QString ini = settingsFile(p);
    return std::make_unique<TextCipher>(ini.isEmpty() ? AppSettings::DefaultCipherKey : AppSettings(ini).cipherKey());
}

// For db/set.ini the result is the absolute path of db/cy.db. An empty string means that neither
// option was given; whether the file exists is left to the caller.
QString localFile(const QCommandLineParser &p)
{
    if (p.isSet(QStringLiteral("local")))
        return p.value(QStringLiteral("local"));
    const QString ini = settingsFile(p);
    return ini.isEmpty() ? QString() : QFileInfo(ini).absoluteDir().filePath(QStringLiteral("cy.db"));
}

// There are three outcomes: a configuration, nothing with an error text, or nothing without one
// when no server was named. The error is written only on a conflict, so callers must pass in an
// empty string to tell the last two apart.
std::optional<ServerConfig> serverConfig(const QCommandLineParser &p, bool create, QString *error)
{
    if (p.isSet(QStringLiteral("sqlite")) && p.isSet(QStringLiteral("pg"))) {
        *error = QStringLiteral("name the central server once: --sqlite or --pg");
        return std::nullopt;
    }
    ServerConfig config;
    if (p.isSet(QStringLiteral("sqlite"))) {
        config = ServerConfig::embedded(p.value(QStringLiteral("sqlite")));
    } else if (p.isSet(QStringLiteral("pg"))) {
        config = ServerConfig::fromConnInfo(p.value(QStringLiteral("pg")));
    } else if (!settingsFile(p).isEmpty()) {
        const QString ini = settingsFile(p);
        // The path handed over is the folder named server beside the settings file.
        config = AppSettings(ini).server(QFileInfo(ini).absoluteDir().filePath(QStringLiteral("server")));
    } else {
        return std::nullopt;
    }
    // Only the embedded server has a folder to make; read-only callers pass false and leave the
    // disk alone.
    if (!config.isPostgres() && create)
        QDir().mkpath(config.sqliteDir);
    return config;
}

// Turns both empty outcomes of serverConfig into a failure. The code is written only then, so the
// caller should test the result before using it.
std::optional<ServerConfig> requiredServer(const QCommandLineParser &p, const QString &command, int *code)
{
    QString error;
    std::optional<ServerConfig> config = serverConfig(p, false, &error);
    if (!error.isEmpty())
        *code = cli::fail(command, error);
    else if (!config)
        *code = cli::fail(command, QStringLiteral("name the server: --sqlite DIR, --pg CONNINFO or --settings FILE"));
    return error.isEmpty() ? config : std::nullopt;
}

// Passes an error from serverConfig on unchanged, so an empty result has the same two meanings as
// there.
std::optional<Central> central(const QCommandLineParser &p, bool create, QString *error)
{
    const std::optional<ServerConfig> config = serverConfig(p, create, error);
    if (!config)
        return std::nullopt;
    return Central{DbConnection::central(*config, create), config->describe(), config->isPostgres()};
}

// Returns true only if the list is empty at the end, so it must also be empty at the start. The
// output is filled in either case and is meant for building only after true.
bool compile(const QCommandLineParser &p, const TextCipher &cipher, kb::CompiledKb *out, kb::Problems *problems,
             kb::KbModel *model)
{
    // Compiling goes on even when reading found problems, so one run can report those of both
    // steps.
    const kb::KbModel read = kb::readSources(sourceDir(p), *problems);
    *out = kb::compileKb(read, cipher, *problems);
    if (model)
        *model = read;
    return problems->isEmpty();
}

// As JSON an empty list still prints an object with an empty array; as text it prints nothing.
void printProblems(const kb::Problems &problems, bool json)
{
    if (json) {
        QJsonArray list;
        for (const kb::Problem &pr : problems.items())
            list.append(QJsonObject{{"file", pr.file}, {"line", pr.line}, {"message", pr.message}});
        cli::printJson(QJsonDocument(QJsonObject{{"problems", list}}));
        return;
    }
    for (const kb::Problem &pr : problems.items())
        cli::print(pr.toString());
}

} // namespace kbcli
