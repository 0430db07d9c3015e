// Speed of the record screens' queries on a central server filled by
// `cytool demo scale` (and, for the archive case, `cytool db archive`):
//   bench_records --pg "host=.. port=.. dbname=.. user=.." | --sqlite DIR
// Each query runs with the screens' indexes and then, in the same run, with
// those indexes dropped (the cases named "unindexed"); the indexes are made
// again before the program ends.
#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/ErrorSink.h"
#include "data/Schema.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "records/MedicalRecords.h"
#include "records/RecordsService.h"
#include "records/VisitList.h"

#include <QCoreApplication>
#include <QDebug>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The clinic measured and what its queries look for: a patient with visits,
// that patient's phone tail, a name, the day of the latest visit, and a
// patient of the newest archive.
struct Sample
{
    qint64 patId = 0;
    QString tail;
    QString name;
    QDate day;
    std::optional<records::RecordYear> archive;
    qint64 archivedPatId = 0;
};

const QStringList ScreenIndexes{"pat_shop_name", "pat_shop_name_prefix", "pat_shop_tel1", "his_reg_a_shop_day",
                                "his_reg_a_patient"};

// The definitions of the screens' indexes in tcm and the archives, as the server keeps them.
QList<std::pair<QString, QString>> indexDefinitions(DbConnection &c)
{
    const bool postgres = c.dialect().kind() == Dialect::Kind::Postgres;
    QList<std::pair<QString, QString>> found;
    QStringList catalogs{postgres ? QStringLiteral("tcm") : QStringLiteral("main")};
    catalogs += Schema(c, Schema::Target::Central).archives().valueOr({});
    for (const QString &catalog : catalogs) {
        const Sql query = postgres
            ? Sql(QStringLiteral("SELECT indexname AS name, indexdef AS def FROM pg_indexes WHERE schemaname = ?"), {catalog})
            : Sql(QStringLiteral("SELECT name, sql AS def FROM %1.sqlite_master WHERE type = 'index'").arg(catalog));
        Result<ResultSet> rows = c.read(query);
        if (!rows)
            qFatal("%s", qPrintable(rows.error()));
        for (ResultSet &row = *rows; !row.eof(); row.next()) {
            if (ScreenIndexes.contains(row.text("name"))) {
                // SQLite keeps the statement without its catalog.
                QString def = row.text("def");
                if (!postgres && catalog != u"main")
                    def.replace(QStringLiteral("INDEX ") + row.text("name"), QStringLiteral("INDEX %1.%2").arg(catalog, row.text("name")));
                found.append({catalog + u'.' + row.text("name"), def});
            }
        }
    }
    return found;
}

// The screens' indexes dropped on the first drop() and made again at the end.
class IndexSwitch
{
public:
    explicit IndexSwitch(DbConnection &c)
        : m_c(c)
    {
    }
    void drop()
    {
        if (!m_dropped.isEmpty())
            return;
        m_dropped = indexDefinitions(m_c);
        for (const auto &[name, def] : m_dropped) {
            if (!m_c.write(Sql(QStringLiteral("DROP INDEX ") + name)))
                qFatal("cannot drop %s", qPrintable(name));
        }
        (void)m_c.write(Sql("ANALYZE"));
    }
    ~IndexSwitch()
    {
        for (const auto &[name, def] : m_dropped) {
            if (!m_c.write(Sql(def)))
                qWarning() << "could not make the index again:" << def;
        }
        if (!m_dropped.isEmpty())
            (void)m_c.write(Sql("ANALYZE"));
    }

private:
    DbConnection &m_c;
    QList<std::pair<QString, QString>> m_dropped;
};

Sample sampleOf(TDMServer &db, const records::MedicalRecordStore &records)
{
    Sample s;
    Result<ResultSet> patient = db.query(Sql(
        "SELECT p.PatId, p.tel1, p.name FROM pat p WHERE p.shopId = 1 AND EXISTS (SELECT 1 FROM his_reg_a v WHERE v.patId = p.PatId) "
        "ORDER BY p.PatId LIMIT 1"));
    Result<ResultSet> latest = db.query(Sql("SELECT max(wrDate) AS latest FROM his_reg_a WHERE shopId = 1"));
    if (!patient || patient->eof() || !latest)
        qFatal("no visits of the demo clinic: run cytool demo scale first");
    s.patId = patient->value("PatId").toLongLong();
    s.tail = QStringLiteral("%1").arg(patient->integer("tel1"), 4, 10, QLatin1Char('0'));
    s.name = patient->text("name");
    s.day = latest->dateTime("latest").date();
    const QList<records::RecordYear> years = records.years().valueOr({});
    if (years.size() > 1) {
        s.archive = years.at(1);
        Result<ResultSet> archived = db.query(Sql(QStringLiteral("SELECT patId FROM %1 WHERE shopId = 1 LIMIT 1").arg(s.archive->visitTable())));
        if (archived && !archived->eof())
            s.archivedPatId = archived->value("patId").toLongLong();
    }
    return s;
}

// Each case twice, the second time after the indexes were dropped; cases run
// in the order they are registered.
void registerCases(TDMServer &db, const TextCipher &cipher, const Sample &s, IndexSwitch &indexes)
{
    QList<std::pair<QString, std::function<bool()>>> cases;
    const auto visits = [&db, &cipher](records::VisitFilter filter) -> std::function<bool()> {
        return [&db, &cipher, filter] { return records::VisitListStore(db, cipher, 1).list(filter).ok(); };
    };
    const records::RecordsService patients(db, cipher, {1, 0});
    const records::MedicalRecordStore records(db, cipher, 1);
    cases.append({QStringLiteral("PatientNamePrefix"), [patients, s] { return patients.findByName(s.name.left(1)).ok(); }});
    cases.append({QStringLiteral("PatientPhoneTail"), [patients, s] { return patients.findByPhoneTail(s.tail).ok(); }});
    cases.append({QStringLiteral("VisitListDay"), visits(records::VisitFilter::fromText({}, s.day))});
    cases.append({QStringLiteral("VisitListPhoneTail"), visits(records::VisitFilter::fromText(s.tail, s.day))});
    cases.append({QStringLiteral("VisitListNamePrefix"), visits(records::VisitFilter::fromText(s.name, s.day))});
    cases.append({QStringLiteral("PatientRecords"),
                  [records, s] { return records.visits(s.patId, records::RecordYear::current(), 0, 15).ok(); }});
    if (s.archive) {
        cases.append({QStringLiteral("ArchiveRecords"),
                      [records, s] { return records.visits(s.archivedPatId, *s.archive, 0, 15).ok(); }});
    }
    for (const bool indexed : {true, false}) {
        for (const auto &[name, query] : cases) {
            const QString caseName = indexed ? name : name + QStringLiteral("/unindexed");
            benchmark::RegisterBenchmark(caseName.toStdString().c_str(), [query, indexed, &indexes](benchmark::State &state) {
                if (!indexed)
                    indexes.drop();
                for (auto _ : state) {
                    if (!query())
                        state.SkipWithError("the query failed");
                }
            })->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::optional<ServerConfig> server;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--pg") == 0)
            server = ServerConfig::fromConnInfo(QString::fromLocal8Bit(argv[i + 1]));
        else if (qstrcmp(argv[i], "--sqlite") == 0)
            server = ServerConfig::embedded(QString::fromLocal8Bit(argv[i + 1]));
    }
    if (!server) {
        qCritical("name the server: --pg CONNINFO or --sqlite DIR");
        return 2;
    }
    StderrErrorSink errors;
    TDMServer db({{}, {}, {}, *server}, errors);
    const TextCipher cipher(AppSettings::DefaultCipherKey);
    const Sample sample = sampleOf(db, records::MedicalRecordStore(db, cipher, 1));

    const std::unique_ptr<DbConnection> admin = DbConnection::central(*server);
    QString error;
    if (!admin->open(&error))
        qFatal("%s", qPrintable(error));
    IndexSwitch indexes(*admin);
    registerCases(db, cipher, sample, indexes);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
