/*
 * Puts a central server under load and checks what it stored. The main thread creates a new shop
 * with a user and some patients, starts one thread per workstation, joins them all and then
 * compares what the threads were told was saved with the rows in the database. The threads share
 * the Run, which they only read, and the mutex-guarded list of returning patients; each writes to
 * an Outcome of its own. Preparation has to finish before the threads start, because their second
 * visit already picks from that list.
 */
#include "Cli.h"
#include "Commands.h"
#include "KbOptions.h"

#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/Schema.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "records/RecordsService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>

#include <thread>
#include <vector>

// cytool loadtest registrations: workstations of one clinic registering and
// saving visits at once, as the patient panel does, through the records
// service; what is stored is counted from the database afterwards.
namespace {

// Complete before the first thread starts and not changed afterwards, which is why the threads can
// read it without a lock.
struct Run
{
    ServerConfig server;
    qint64 shopId = 0;
    qint64 userId = 0;
    int workstations = 0;
    int visits = 0;
};

// The patients any workstation may see again, shared by the workstations.
class ReturningPatients
{
public:
    void add(qint64 patId)
    {
        QMutexLocker lock(&m_mutex);
        m_ids.append(patId);
    }
    // The list must not be empty when this is called; prepare puts at least ten patients in before
    // any thread runs. The lock covers both the size and the access, since an append from another
    // thread may move the list's storage.
    qint64 any(QRandomGenerator &random)
    {
        QMutexLocker lock(&m_mutex);
        return m_ids.at(random.bounded(qsizetype(m_ids.size())));
    }

private:
    QMutex m_mutex;
    QList<qint64> m_ids;
};

// What one workstation was told: the visits saved, by number, with their findings.
struct Outcome
{
    // Maps the visit number to the findings text that was sent, for the comparison at the end of
    // the run.
    QHash<QString, QString> saved;
    int errors = 0;
};

// Gives each visit a text that can be recognised when read back. Workstation 2, visit 13 yields 2
// * 100000 + 13 = 200013 and 40 + 13 % 7 = 46, so "0,200013,3,1|5,46,3,0". The first number
// differs between workstations as long as each makes no more than 100000 visits.
QString findingsOf(int workstation, int visit)
{
    return QStringLiteral("0,%1,3,1|5,%2,3,0").arg(workstation * 100000 + visit).arg(40 + visit % 7);
}

// One workstation: its own connection, opening each visit (a new patient every
// other time, a returning one otherwise) and saving it once.
void workstation(const Run &run, int index, ReturningPatients &returning, Outcome &outcome)
{
    // The connection is built inside the thread because a Qt SQL connection belongs to the thread
    // that created it.
    StderrErrorSink errors;
    TDMServer db({{}, {}, {}, run.server}, errors);
    TextCipher cipher(AppSettings::DefaultCipherKey);
    records::RecordsService clinic(db, cipher, {run.shopId, run.userId});
    // Seeded from the index alone: workstation 0 starts from 17, workstation 1 from 7936. The
    // random sequence repeats from run to run, but the patients picked still depend on how the
    // threads interleave.
    QRandomGenerator random(quint32(index) * 7919u + 17u);
    for (int v = 0; v < run.visits; ++v) {
        records::VisitRequest request{0, std::nullopt, run.userId};
        if (v % 2 == 0) {
            // Index and visit are both in the name, so no two new patients of a run share one, and
            // the duplicate count by name relies on this. Only even visits get here, so the gender
            // alternates: 0 and 4 give 男, 2 and 6 give 女. For workstation 3, visit 4, the
            // telephone number pads 300004 to eight digits: 13900300004.
            const Result<records::PatientEntry> entry = records::checkPatient(
                {QStringLiteral("测%1号%2").arg(index).arg(v), v % 4 == 0 ? QStringLiteral("男") : QStringLiteral("女"),
                 QString::number(20 + v % 60), QStringLiteral("139%1").arg(index * 100000 + v, 8, 10, QLatin1Char('0')),
                 QStringLiteral("测试路%1号").arg(v)});
            request.newPatient = *entry;
        } else {
            request.patId = returning.any(random);
        }
        const Result<records::OpenedVisit> opened = clinic.openVisit(request);
        if (!opened) {
            ++outcome.errors;
            std::fprintf(stderr, "workstation %d: open: %s\n", index, qUtf8Printable(opened.error()));
            continue;
        }
        // The id is known only once the visit is open. From here on other workstations may pick
        // this patient too, so visits of one patient can be opened at the same time, which is what
        // puts the ordinals to the test.
        if (request.newPatient)
            returning.add(opened->patId);
        const records::Consultation consultation{QStringLiteral("压力测试"), findingsOf(index, v), QStringLiteral("&&"),
                                                 Money::fromYuan(v % 90), {}};
        const Result<records::OpenedVisit> saved = clinic.saveConsultation(opened->outpatNum, opened->patId, consultation);
        if (!saved) {
            ++outcome.errors;
            std::fprintf(stderr, "workstation %d: save: %s\n", index, qUtf8Printable(saved.error()));
            continue;
        }
        // Only a visit whose save was confirmed is noted. One that failed is counted under errors
        // and cannot show up as lost as well.
        outcome.saved.insert(opened->outpatNum, consultation.symIds);
    }
}

// A clinic of its own for the run, its user, and patients to return.
bool prepare(DbConnection &admin, Run &run, ReturningPatients &returning, QString *error)
{
    // A negative version means it could not be read; 0 means there is no schema yet, and it is
    // created here. An older or newer schema is refused, not upgraded.
    Schema schema(admin, Schema::Target::Central);
    const int version = schema.currentVersion(error);
    if (version < 0 || (version == 0 && !schema.init(error)))
        return false;
    if (version > 0 && version != schema.latestVersion()) {
        *error = QStringLiteral("schema version %1; run cytool db upgrade first").arg(version);
        return false;
    }
    const QString label = QStringLiteral("压力测试 %1").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    // A failure to insert the shop is carried over into user, so the one check below covers both
    // inserts.
    Result<qint64> shop = admin.insert(Sql("INSERT INTO shop (name) VALUES (?)", {label}), QStringLiteral("id"));
    Result<qint64> user = shop ? admin.insert(Sql("INSERT INTO [user] (shopId, userid, name) VALUES (?, ?, ?)",
                                                  {*shop, QStringLiteral("loadtest"), QStringLiteral("压力测试")}),
                                              QStringLiteral("id"))
                               : Result<qint64>(shop.failure());
    if (!user) {
        *error = user.error();
        return false;
    }
    run.shopId = *shop;
    run.userId = *user;
    // 4 workstations get 10 patients, 25 get 25. The names differ from each other and from those
    // the workstations make up, so the count of duplicate names starts at zero.
    for (int i = 0; i < qMax(10, run.workstations); ++i) {
        Result<qint64> patient = admin.insert(
            Sql("INSERT INTO pat (shopId, name, gender, age, tel1, wrDate) VALUES (?, ?, ?, ?, ?, ?)",
                {run.shopId, QStringLiteral("老患者%1").arg(i), QStringLiteral("女"), 50, 1000 + i, QDate::currentDate()}),
            QStringLiteral("PatId"));
        if (!patient) {
            *error = patient.error();
            return false;
        }
        returning.add(*patient);
    }
    return true;
}

// Expects a statement with one placeholder for the shop and a result column n. A failed query
// gives -1, which no real count can be.
int count(DbConnection &admin, const QString &sql, qint64 shopId)
{
    Result<ResultSet> row = admin.read(Sql(sql, {shopId}));
    return row ? row->integer(QStringLiteral("n")) : -1;
}

} // namespace

int runLoadTest(const QStringList &args)
{
    const QString name = QStringLiteral("loadtest");
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("test"), QStringLiteral("registrations"));
    kbcli::addServerOptions(p);
    p.addOption({QStringLiteral("workstations"), QStringLiteral("Connections working at once (default 4)."), QStringLiteral("W"), QStringLiteral("4")});
    p.addOption({QStringLiteral("visits"), QStringLiteral("Visits each opens and saves (default 100)."), QStringLiteral("V"), QStringLiteral("100")});
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the outcome as JSON.")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Several workstations of one new clinic register and save visits at once; "
                                            "counts duplicates and lost visits in the database afterwards."), &code))
        return code;
    if (p.positionalArguments() != QStringList{QStringLiteral("registrations")})
        return cli::fail(name, QStringLiteral("say registrations"));
    Run run;
    bool ok = false;
    run.workstations = p.value(QStringLiteral("workstations")).toInt(&ok);
    if (!ok || run.workstations < 1)
        return cli::fail(name, QStringLiteral("--workstations takes a number of at least 1"));
    run.visits = p.value(QStringLiteral("visits")).toInt(&ok);
    if (!ok || run.visits < 1)
        return cli::fail(name, QStringLiteral("--visits takes a number of at least 1"));
    // The run stores invented patients and visits, so the server has to be named on the command
    // line.
    if (!p.isSet(QStringLiteral("sqlite")) && !p.isSet(QStringLiteral("pg")))
        return cli::fail(name, QStringLiteral("name the server: --pg CONNINFO or --sqlite DIR"));
    QString error;
    const std::optional<ServerConfig> server = kbcli::serverConfig(p, true, &error);
    if (!server)
        return cli::fail(name, error);
    run.server = *server;

    auto admin = DbConnection::central(run.server, true);
    ReturningPatients returning;
    if (!admin->open(&error) || !prepare(*admin, run, returning, &error))
        return cli::fail(name, QStringLiteral("%1: %2").arg(server->describe(), error));

    // Sized in full before the threads start and not resized later, because each thread holds a
    // reference to its element.
    std::vector<Outcome> outcomes(run.workstations);
    QElapsedTimer clock;
    clock.start();
    {
        // std::thread copies its arguments, hence std::ref for whatever is shared or written back.
        // All threads are joined before the block ends, since destroying a joinable thread
        // terminates the program and the outcomes may only be read once their writers are done.
        std::vector<std::thread> threads;
        for (int i = 0; i < run.workstations; ++i)
            threads.emplace_back(workstation, std::cref(run), i, std::ref(returning), std::ref(outcomes[i]));
        for (std::thread &t : threads)
            t.join();
    }
    // Covers the threads from start to last join, without the preparation before or the counting
    // after.
    const double seconds = clock.elapsed() / 1000.0;

    // Counted from what is stored.
    QHash<QString, QString> stored;
    Result<ResultSet> visits = admin->read(Sql("SELECT outpatNum, symIds FROM his_reg_a WHERE shopId = ?", {run.shopId}));
    if (!visits)
        return cli::fail(name, visits.error());
    // Rows with the same number fall together in the hash, so the difference between rows and its
    // size is the number of surplus rows: 400 rows under 398 numbers make 2 duplicates.
    int rows = 0;
    for (ResultSet &row = *visits; !row.eof(); row.next(), ++rows)
        stored.insert(row.text(QStringLiteral("outpatNum")), row.text(QStringLiteral("symIds")));
    const int duplicateNumbers = rows - int(stored.size());
    // Every patient of the run was given a different name, so a repeated name means that one was
    // stored twice.
    const int duplicatePatients = count(*admin, QStringLiteral("SELECT count(*) - count(DISTINCT name) AS n FROM pat WHERE shopId = ?"), run.shopId);
    // Counts the ordinals that are shared, not the rows sharing them: three visits of one patient
    // with the same clinicTimes count as 1.
    const int duplicateOrdinals = count(*admin, QStringLiteral("SELECT count(*) AS n FROM (SELECT patId, clinicTimes FROM his_reg_a "
                                                               "WHERE shopId = ? GROUP BY patId, clinicTimes HAVING count(*) > 1) d"), run.shopId);
    int lost = 0;
    int errors = 0;
    for (const Outcome &outcome : outcomes) {
        errors += outcome.errors;
        // A number that is not stored yields an empty text, which never equals the findings sent.
        // A visit stored with other findings therefore counts as lost too.
        for (auto it = outcome.saved.begin(); it != outcome.saved.end(); ++it)
            lost += stored.value(it.key()) == it.value() ? 0 : 1;
    }
    const int duplicates = duplicateNumbers + duplicatePatients + duplicateOrdinals;

    if (p.isSet(QStringLiteral("json"))) {
        cli::printJson(QJsonDocument(QJsonObject{{"visits", rows}, {"duplicates", duplicates}, {"lost", lost},
                                                 {"errors", errors}, {"seconds", seconds}}));
    } else {
        cli::print(QStringLiteral("%1: %2 workstations x %3 visits: %4 visits stored in %5 s; %6 duplicates "
                                  "(numbers %7, patients %8, ordinals %9), %10 lost, %11 errors")
                       .arg(server->describe()).arg(run.workstations).arg(run.visits).arg(rows).arg(seconds, 0, 'f', 1)
                       .arg(duplicates).arg(duplicateNumbers).arg(duplicatePatients).arg(duplicateOrdinals).arg(lost).arg(errors));
    }
    // A single duplicate, lost visit or error is enough for the Problems exit code, so scripts
    // need not read the output.
    return duplicates == 0 && lost == 0 && errors == 0 ? cli::Ok : cli::Problems;
}
