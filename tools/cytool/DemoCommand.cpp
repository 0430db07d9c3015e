/*
 * Fills a server with demo data through three actions: seed sets up the demo clinic, visits adds
 * patients with consultations to it, and scale adds large amounts for measuring. The server is
 * resolved and its kind checked before any of them runs. Both visits and scale read the knowledge
 * sources into a model from which the demo visits are made; seed compiles the sources instead and
 * hands the result to the seeder. The visits action needs a server on which the demo clinic
 * already exists.
 */
#include "Cli.h"
#include "Commands.h"
#include "KbOptions.h"

#include "DemoScale.h"
#include "DemoVisits.h"

#include "kb/DemoSeeder.h"
#include "kb/KbSources.h"

#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"

#include <QJsonObject>

namespace {

// Adds patients and visits with prescriptions to the demo clinic: half of the
// visits for new patients, the others for patients seen before.
int addVisits(const QCommandLineParser &p, const ServerConfig &server, const TextCipher &cipher)
{
    const QString name = QStringLiteral("demo");
    bool ok = false;
    const int count = p.value(QStringLiteral("count")).toInt(&ok);
    // A text that is no number fails the conversion; without the option the default of 20 applies.
    if (!ok || count < 1)
        return cli::fail(name, QStringLiteral("--count takes a number of at least 1"));
    kb::Problems problems;
    const kb::KbModel model = kb::readSources(kbcli::sourceDir(p), problems);
    // Problems in the sources end the run with exit code 1, before the server is queried.
    if (!problems.isEmpty()) {
        kbcli::printProblems(problems, p.isSet(QStringLiteral("json")));
        return cli::Problems;
    }
    StderrErrorSink errors;
    TDMServer db({{}, {}, {}, server}, errors);
    // Only the demo clinic of an otherwise empty server, with its account as the doctor.
    Result<ResultSet> clinic = db.query(Sql("SELECT (SELECT count(*) FROM shop WHERE id <> 1) AS others, "
                                            "(SELECT id FROM [user] WHERE shopId = 1 AND userid = ?) AS doctor",
                                            {kb::DemoClinic::Phone}));
    if (!clinic)
        return cli::fail(name, QStringLiteral("%1: %2").arg(server.describe(), clinic.error()));
    // Any shop besides number 1, or a missing demo account, stops the command, so visits are added
    // only where the demo clinic stands alone.
    if (clinic->integer(QStringLiteral("others")) > 0 || clinic->integer(QStringLiteral("doctor")) == 0)
        return cli::fail(name, QStringLiteral("%1 holds no demo clinic alone; run cytool demo seed on an empty server first").arg(server.describe()));
    const qint64 doctor = clinic->integer(QStringLiteral("doctor"));

    // Shop 1 is the same shop in which the query looked for the demo account.
    records::RecordsService records(db, cipher, {1, doctor});
    DemoVisits demo(model);
    // Ids of the patients made in this run, each entered when its first visit is opened; later
    // visits pick from them.
    QList<qint64> seen;
    int opened = 0;
    for (int i = 0; i < count; ++i) {
        records::VisitRequest request{0, std::nullopt, doctor};
        // Even passes make a new patient, and the empty test keeps the modulo below from dividing
        // by zero. On odd passes the index lands on the last entry: pass 1 takes 1 % 1 = 0, pass 3
        // takes 3 % 2 = 1, pass 5 takes 5 % 3 = 2. A count of 5 thus gives 3 patients, two of them
        // with a second visit.
        if (i % 2 == 0 || seen.isEmpty())
            request.newPatient = demo.patient();
        else
            request.patId = seen.at(i % seen.size());
        // The visit must be opened first, because saving needs the outpatient number and the
        // patient id it returns; for a new patient that id is known only now.
        const Result<records::OpenedVisit> visit = records.openVisit(request);
        if (!visit)
            return cli::fail(name, QStringLiteral("%1: %2").arg(server.describe(), visit.error()));
        if (request.newPatient)
            seen << visit->patId;
        if (const Result<records::OpenedVisit> saved = records.saveConsultation(visit->outpatNum, visit->patId, demo.consultation()); !saved)
            return cli::fail(name, QStringLiteral("%1: %2").arg(server.describe(), saved.error()));
        ++opened;
    }
    if (p.isSet(QStringLiteral("json")))
        cli::printJson(QJsonDocument(QJsonObject{{"server", server.describe()}, {"visits", opened}, {"patients", seen.size()}}));
    else
        cli::print(QStringLiteral("%1: %2 visits of %3 new patients added to the demo clinic").arg(server.describe()).arg(opened).arg(seen.size()));
    return cli::Ok;
}

// Many patients and visits in the demo clinic and four others, for measuring.
int fillScale(const QCommandLineParser &p, const ServerConfig &server, const TextCipher &cipher)
{
    const QString name = QStringLiteral("demo scale");
    bool patientsOk = false;
    bool visitsOk = false;
    const ScaleRequest request{p.value(QStringLiteral("patients")).toInt(&patientsOk), p.value(QStringLiteral("visits")).toInt(&visitsOk)};
    // A missing option fails its conversion, so both are required. Zero visits is allowed, zero
    // patients is not.
    if (!patientsOk || !visitsOk || request.patients < 1 || request.visits < 0)
        return cli::fail(name, QStringLiteral("--patients takes a number of at least 1, --visits a number"));
    kb::Problems problems;
    const kb::KbModel model = kb::readSources(kbcli::sourceDir(p), problems);
    if (!problems.isEmpty()) {
        kbcli::printProblems(problems, p.isSet(QStringLiteral("json")));
        return cli::Problems;
    }
    DemoVisits demo(model);
    // An empty error text in the outcome means success; the counts are reported only then.
    const ScaleOutcome outcome = fillAtScale(server, cipher, demo, request);
    if (!outcome.error.isEmpty())
        return cli::fail(name, QStringLiteral("%1: %2").arg(server.describe(), outcome.error));
    if (p.isSet(QStringLiteral("json")))
        cli::printJson(QJsonDocument(QJsonObject{{"server", server.describe()}, {"patients", outcome.patients}, {"visits", outcome.visits}}));
    else
        cli::print(QStringLiteral("%1: %2 patients and %3 visits added").arg(server.describe()).arg(outcome.patients).arg(outcome.visits));
    return cli::Ok;
}

} // namespace

int runDemo(const QStringList &args)
{
    const QString name = QStringLiteral("demo");
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("seed: the demo clinic; visits: patients and visits for it; "
                                                                     "scale: many patients and visits in it and four other clinics"));
    kbcli::addSourceOptions(p);
    kbcli::addDatabaseOptions(p);
    p.addOption({QStringLiteral("allow-postgres"), QStringLiteral("Seed a PostgreSQL server too (only one that holds no clinic but the template).")});
    p.addOption({QStringLiteral("count"), QStringLiteral("How many visits to add (default 20)."), QStringLiteral("N"), QStringLiteral("20")});
    p.addOption({QStringLiteral("patients"), QStringLiteral("scale: how many patients to add."), QStringLiteral("N")});
    p.addOption({QStringLiteral("visits"), QStringLiteral("scale: how many visits to add."), QStringLiteral("M")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Seeds the demo clinic: the template clinic's price lists, the published version and a demo account; "
                                            "or adds demo patients and visits with prescriptions to it."), &code))
        return code;
    const QString action = p.positionalArguments().value(0);
    if (p.positionalArguments().size() != 1 || !QStringList{"seed", "visits", "scale"}.contains(action))
        return cli::fail(name, QStringLiteral("say seed, visits or scale"));

    QString error;
    std::optional<ServerConfig> server = kbcli::serverConfig(p, action == QLatin1String("seed"), &error);
    // An error text and a missing server are separate cases: the first brings its own message, the
    // second means that no server was named and gets a hint about the options.
    if (!error.isEmpty())
        return cli::fail(name, error);
    if (!server)
        return cli::fail(name, QStringLiteral("name the demo server: --sqlite DIR or --settings FILE"));
    // Scale data is meant for a throwaway PostgreSQL server.
    if (server->isPostgres() && action != QLatin1String("scale") && !p.isSet(QStringLiteral("allow-postgres")))
        return cli::fail(name, QStringLiteral("%1 is a PostgreSQL server; demo data goes into the embedded demo server unless --allow-postgres is given").arg(server->describe()));

    const std::unique_ptr<TextCipher> cipher = kbcli::cipher(p);
    // These two actions return before the version handling below, which concerns only seed.
    if (action == QLatin1String("visits"))
        return addVisits(p, *server, *cipher);
    if (action == QLatin1String("scale"))
        return fillScale(p, *server, *cipher);

    // Seed alone compiles the sources, and does so before the connection is made, so problems in
    // them stop the run before anything is seeded.
    kb::CompiledKb compiled;
    kb::Problems problems;
    if (!kbcli::compile(p, *cipher, &compiled, &problems)) {
        kbcli::printProblems(problems, p.isSet(QStringLiteral("json")));
        return cli::Problems;
    }
    // The published version is the installed one, so the demo does not offer an update.
    QString version = QStringLiteral(CY_VERSION);
    const QString ini = kbcli::settingsFile(p);
    if (!ini.isEmpty()) {
        AppSettings settings(ini);
        // A version already in the settings wins; otherwise the built-in one is written there
        // first and read back, so the settings file and the published version agree. With no
        // settings file the built-in version is published.
        if (settings.version().isEmpty())
            settings.setVersion(version);
        version = settings.version();
    }
    const std::unique_ptr<DbConnection> central = DbConnection::central(*server, true);
    if (!kb::DemoSeeder(compiled, *cipher).seed(*central, version, &error))
        return cli::fail(name, QStringLiteral("%1: %2").arg(server->describe(), error));
    // The login comes from the constants of DemoClinic, so it is the same after every seeding.
    if (p.isSet(QStringLiteral("json")))
        cli::printJson(QJsonDocument(QJsonObject{{"server", server->describe()}, {"phone", kb::DemoClinic::Phone}, {"password", kb::DemoClinic::Password}, {"version", version}}));
    else
        cli::print(QStringLiteral("%1: demo clinic ready; log in with %2 / %3").arg(server->describe(), kb::DemoClinic::Phone, kb::DemoClinic::Password));
    return cli::Ok;
}
