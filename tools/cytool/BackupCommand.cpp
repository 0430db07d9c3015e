/*
 * Backs up the central server to a file and restores it from one, as two subcommands that share
 * their server options and their report. Both work with the manifest that the backup library
 * returns, whose members are listed with size and checksum. Restoring keeps a fixed order: the
 * file is verified before the server is even looked up, and the data is replaced last.
 */
#include "Cli.h"
#include "Commands.h"
#include "KbOptions.h"

#include "admin/Backup.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void addOptions(QCommandLineParser &p)
{
    p.addOption({QStringLiteral("settings"), QStringLiteral("The settings file naming the central server."), QStringLiteral("set.ini")});
    kbcli::addServerOptions(p);
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the result as JSON.")});
}

// extra is the place where the former files are kept; when it is empty, both the JSON key and the
// text line are left out.
void report(const QCommandLineParser &p, const backup::Manifest &manifest, const QString &file, const QString &extra = {})
{
    if (p.isSet(QStringLiteral("json"))) {
        QJsonArray members;
        // The checksum bytes are copied character by character with no hex conversion here, so
        // Member must already hold them as printable text.
        for (const backup::Member &m : manifest.members)
            members.append(QJsonObject{{"name", m.name}, {"size", m.size}, {"sha256", QString::fromLatin1(m.sha256)}});
        QJsonObject out{{"file", file}, {"driver", manifest.driver}, {"created", manifest.created}, {"members", members}};
        if (!extra.isEmpty())
            out.insert("formerFiles", extra);
        cli::printJson(QJsonDocument(out));
        return;
    }
    for (const backup::Member &m : manifest.members)
        cli::print(QStringLiteral("%1  %2 bytes  sha256 %3").arg(m.name).arg(m.size).arg(QString::fromLatin1(m.sha256)));
    if (!extra.isEmpty())
        cli::print(QStringLiteral("the former files are kept in %1").arg(extra));
}

} // namespace

int runBackup(const QStringList &args)
{
    const QString name = QStringLiteral("backup");
    QCommandLineParser p;
    p.addOption({QStringLiteral("out"), QStringLiteral("The backup file to write."), QStringLiteral("file")});
    addOptions(p);
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Writes a consistent backup of the central server (every catalog and yearly archive "
                                            "of the embedded server, or a pg_dump of PostgreSQL) with a manifest of checksums, "
                                            "while workstations keep working."),
                    &code))
        return code;
    // Catches a missing option and an empty one alike, as value() gives an empty string for both.
    if (p.value(QStringLiteral("out")).isEmpty())
        return cli::fail(name, QStringLiteral("say where to write: --out FILE"));
    const std::optional<ServerConfig> config = kbcli::requiredServer(p, name, &code);
    if (!config)
        return code;
    const Result<backup::Manifest> made = backup::create(*config, p.value(QStringLiteral("out")));
    if (!made)
        return cli::fail(name, QStringLiteral("%1: %2").arg(config->describe(), made.error()));
    report(p, *made, p.value(QStringLiteral("out")));
    return cli::Ok;
}

int runRestore(const QStringList &args)
{
    const QString name = QStringLiteral("restore");
    QCommandLineParser p;
    p.addOption({QStringLiteral("from"), QStringLiteral("The backup file to restore."), QStringLiteral("file")});
    p.addOption({QStringLiteral("check"), QStringLiteral("Only check the backup file.")});
    addOptions(p);
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Checks a backup file and replaces the central server's data by it; a damaged or "
                                            "truncated file changes nothing. The embedded server's former files are kept aside. "
                                            "Close the workstations first."),
                    &code))
        return code;
    const QString file = p.value(QStringLiteral("from"));
    if (file.isEmpty())
        return cli::fail(name, QStringLiteral("say which backup: --from FILE"));
    // A file that fails verification stops the command here, before restore is called. The
    // manifest is kept for the report at the end.
    const Result<backup::Manifest> manifest = backup::verify(file);
    if (!manifest)
        return cli::fail(name, QStringLiteral("%1: %2").arg(file, manifest.error()));
    // Checking ends before the server is resolved, so --check works without any server option.
    if (p.isSet(QStringLiteral("check"))) {
        report(p, *manifest, file);
        return cli::Ok;
    }
    const std::optional<ServerConfig> config = kbcli::requiredServer(p, name, &code);
    if (!config)
        return code;
    const Result<QString> restored = backup::restore(*config, file);
    if (!restored)
        return cli::fail(name, QStringLiteral("%1: %2").arg(config->describe(), restored.error()));
    // For PostgreSQL the returned text is not passed on, as the report would present it as the
    // place of former files.
    report(p, *manifest, file, config->isPostgres() ? QString() : *restored);
    return cli::Ok;
}
