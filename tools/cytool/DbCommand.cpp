/*
 * Creates, upgrades and checks the program's databases and moves a closed year's visits into an
 * archive. The options are first turned into a list of targets, each with its own connection. The
 * actions init, upgrade and check then run over every target and gather one result for each, while
 * archive takes a path of its own and accepts only a single central server. Whether folders may be
 * created is decided once from the action and passed along while the targets are collected.
 */
#include "Cli.h"
#include "Commands.h"

#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/Schema.h"
#include "data/TDMServer.h"
#include "records/VisitArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// One database to work on. It owns its connection, so a Target can be moved but not copied, and
// loops take it by reference.
struct Target
{
    QString label;
    std::unique_ptr<DbConnection> connection;
    Schema::Target kind;
    ServerConfig server; // of the central server
};

// The databases named on the command line: the central server (embedded folder,
// PostgreSQL, or the one a settings file names) and the local knowledge file.
bool collectTargets(const QCommandLineParser &p, bool creating, std::vector<Target> *targets, QString *error)
{
    // Each flag counts as 0 or 1, so --sqlite with --pg gives 2 and is refused; --local is not
    // counted and may go along with any one of them.
    const int centralChoices = int(p.isSet(QStringLiteral("sqlite"))) + int(p.isSet(QStringLiteral("pg")))
        + int(p.isSet(QStringLiteral("settings")));
    if (centralChoices > 1) {
        *error = QStringLiteral("name the central server once: --sqlite, --pg or --settings");
        return false;
    }
    std::optional<ServerConfig> central;
    if (p.isSet(QStringLiteral("sqlite"))) {
        const QString dir = p.value(QStringLiteral("sqlite"));
        // Only init and upgrade make the folder; check and archive must not leave an empty one
        // behind for a mistyped path.
        if (creating && !QDir().mkpath(dir)) {
            *error = QStringLiteral("cannot create the folder %1").arg(dir);
            return false;
        }
        central = ServerConfig::embedded(dir);
    } else if (p.isSet(QStringLiteral("pg"))) {
        central = ServerConfig::fromConnInfo(p.value(QStringLiteral("pg")));
    } else if (p.isSet(QStringLiteral("settings"))) {
        const QString ini = p.value(QStringLiteral("settings"));
        const QString defaultDir = QFileInfo(ini).absoluteDir().filePath(QStringLiteral("server"));
        central = AppSettings(ini).server(defaultDir);
        if (!central->isPostgres() && creating)
            QDir().mkpath(central->sqliteDir);
    }
    // The central target goes in before the local one, so it is worked on and reported first.
    if (central)
        targets->push_back({central->describe(), DbConnection::central(*central, creating), Schema::Target::Central, *central});
    if (p.isSet(QStringLiteral("local"))) {
        const QString file = p.value(QStringLiteral("local"));
        // DbConnection::central takes creating as it is, while localSqlite takes it negated.
        targets->push_back({QStringLiteral("local %1").arg(file), DbConnection::localSqlite(file, !creating),
                            Schema::Target::Local, {}});
    }
    if (targets->empty()) {
        *error = QStringLiteral("name a database: --sqlite DIR, --pg CONNINFO, --settings FILE or --local FILE");
        return false;
    }
    return true;
}

// Moves the visits of a closed year into its archive, made first when it is not there.
int archiveYear(const QCommandLineParser &p, const Target &central)
{
    const QString name = QStringLiteral("db archive");
    bool ok = false;
    const int year = p.value(QStringLiteral("year")).toInt(&ok);
    // All three tests are needed: "abcd" fails the conversion, "24" fails the length, and the
    // current year is not closed yet.
    if (!ok || p.value(QStringLiteral("year")).size() != 4 || year >= QDate::currentDate().year())
        return cli::fail(name, QStringLiteral("--year takes a closed year: four digits before this year"));
    QString error;
    // archiveVisits needs the archive to be there, so a failure here ends the command before any
    // visit is moved.
    if (!Schema(*central.connection, Schema::Target::Central).createArchive(central.server.sqliteDir, year, &error))
        return cli::fail(name, QStringLiteral("%1: %2").arg(central.label, error));
    // A connection of its own, which sees the archive on the embedded server too.
    StderrErrorSink errors;
    TDMServer db({{}, {}, {}, central.server}, errors);
    const Result<int> moved = records::archiveVisits(db, year);
    if (!moved)
        return cli::fail(name, QStringLiteral("%1: %2").arg(central.label, moved.error()));
    // In the text form the year fills both %3 places: 2020 gives "visits of 2020 moved into
    // tcm_2020".
    if (p.isSet(QStringLiteral("json")))
        cli::printJson(QJsonDocument(QJsonObject{{"database", central.label}, {"year", year}, {"moved", *moved}}));
    else
        cli::print(QStringLiteral("%1: %2 visits of %3 moved into tcm_%3").arg(central.label).arg(*moved).arg(year));
    return cli::Ok;
}

} // namespace

int runDb(const QStringList &args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("init (create an empty database), upgrade (apply new migrations), check, "
                                                                     "or archive (move a closed year's visits into its archive)"));
    p.addOption({QStringLiteral("sqlite"), QStringLiteral("The embedded central server's folder (tcm.db, ai_tcm.db, img.db)."), QStringLiteral("dir")});
    p.addOption({QStringLiteral("pg"), QStringLiteral("A PostgreSQL connection: \"host=.. port=.. dbname=.. user=..\" (password from ~/.pgpass)."), QStringLiteral("conninfo")});
    p.addOption({QStringLiteral("settings"), QStringLiteral("The central server named by a settings file (section SERVER)."), QStringLiteral("set.ini")});
    p.addOption({QStringLiteral("local"), QStringLiteral("The local knowledge file (cy.db)."), QStringLiteral("file")});
    p.addOption({QStringLiteral("year"), QStringLiteral("archive: the closed year whose visits move into tcm_YYYY."), QStringLiteral("YYYY")});
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the outcome as JSON.")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Creates, upgrades and checks the program's databases."), &code))
        return code;
    const QString action = p.positionalArguments().value(0);
    // value(0) is empty when no action was given, and a second word is refused too, so action is
    // one of the four names from here on.
    if (p.positionalArguments().size() != 1 || !QStringList{"init", "upgrade", "check", "archive"}.contains(action))
        return cli::fail(QStringLiteral("db"), QStringLiteral("say init, upgrade, check or archive"));

    std::vector<Target> targets;
    QString error;
    const bool archiving = action == QLatin1String("archive");
    if (!collectTargets(p, action != QLatin1String("check") && !archiving, &targets, &error))
        return cli::fail(QStringLiteral("db"), error);
    if (archiving) {
        // Adding --local makes two targets, and --local alone gives one of the wrong kind; both
        // are refused.
        if (targets.size() != 1 || targets.front().kind != Schema::Target::Central)
            return cli::fail(QStringLiteral("db archive"), QStringLiteral("name the central server alone: --sqlite, --pg or --settings"));
        return archiveYear(p, targets.front());
    }

    QJsonArray results;
    // One run takes the same branch for every target, so check ends in 0 or 1 and the other
    // actions in 0 or 2.
    int exitCode = cli::Ok;
    // A failing target does not stop the loop, so the others are still worked on and reported.
    for (Target &t : targets) {
        Schema schema(*t.connection, t.kind);
        QStringList problems;
        if (action == QLatin1String("check")) {
            problems = schema.check();
            if (!problems.isEmpty())
                exitCode = qMax(exitCode, cli::Problems);
        } else {
            const bool ok = action == QLatin1String("init") ? schema.init(&error) : schema.upgrade(&error);
            if (!ok) {
                problems.append(error);
                exitCode = cli::Failed;
            }
        }
        QString versionError;
        // Read after the action, so init and upgrade report the version the database has now.
        const int version = schema.currentVersion(&versionError);
        results.append(QJsonObject{{"database", t.label}, {"version", version}, {"problems", QJsonArray::fromStringList(problems)}});
        if (!p.isSet(QStringLiteral("json"))) {
            cli::print(QStringLiteral("%1: %2 (schema version %3)")
                           .arg(t.label, problems.isEmpty() ? QStringLiteral("ok") : problems.join(QStringLiteral("; ")))
                           .arg(version));
        }
    }
    // Printed once after the loop, so several targets still make a single JSON array.
    if (p.isSet(QStringLiteral("json")))
        cli::printJson(QJsonDocument(results));
    return exitCode;
}
