/*
 * Fills the patient and visit tables of a central server with generated rows in bulk. fillAtScale
 * reads the highest stored ids, makeRows builds the complete set of rows in memory as texts, and
 * one of two writers stores them: prepared inserts over the open connection for the embedded
 * server, or COPY over a separate libpq connection for PostgreSQL. The column lists and the rows
 * are matched by position alone, so a change to one needs the same change in the other. Errors
 * travel as strings, where an empty one means success.
 */
#include "DemoScale.h"

#include "DemoVisits.h"

#include "data/DbConnection.h"
#include "data/TextCipher.h"
#include "records/RecordTexts.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

namespace {

// clinicOf adds patient % OtherClinics to 2, so this number also fixes the highest clinic id, 5.
constexpr int OtherClinics = 4;          // clinics 2 to 5 beside the demo clinic
constexpr int Consultations = 64;        // the made-up consultations the visits share
constexpr int YearsBack = 3;             // visits from the first day of the year three years ago on
const QString Stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

const QStringList PatientColumns{"PatId", "shopId", "name", "gender", "age", "tel", "tel1", "address", "wrDate"};
const QStringList VisitColumns{"id", "outpatNum", "shopId", "patId", "drId", "clinicTimes", "tcmDisease", "symIds",
                               "prContent", "fee", "wrDate"};

// The rows to store, each a list of texts in the order of its table's columns.
struct Rows
{
    // Each inner list must follow PatientColumns, and those of visits VisitColumns, entry by
    // entry.
    QList<QStringList> patients;
    QList<QStringList> visits;
};

struct Visit
{
    // An index from 0 into the patients of this run, not a stored id; makeRows adds firstPatId to
    // it when it writes the row.
    int patient;
    QDateTime at;
    int ordinal = 0;
};

// Six patients in ten belong to the demo clinic, the others to the four other clinics.
int clinicOf(int patient)
{
    // Patients 0 to 5 go to clinic 1, while 6, 7, 8 and 9 go to 4, 5, 2 and 3. The same index
    // gives the same clinic each time, so a patient's row and visits agree without storing the
    // clinic.
    return patient % 10 < 6 ? 1 : 2 + patient % OtherClinics;
}

// Builds the rows from counts and first free ids. When visits are requested, request.patients must
// be above zero, because each visit draws its patient from that range.
Rows makeRows(const TextCipher &cipher, DemoVisits &demo, ScaleRequest request, qint64 firstPatId, qint64 firstVisitId,
              qint64 doctor)
{
    // The fixed seed repeats the same draws from run to run, but the dates still move, since the
    // span ends at the current time.
    QRandomGenerator random(20250307);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start(QDate(now.date().year() - YearsBack, 1, 1), QTime(8, 0));
    const qint64 span = start.secsTo(now);

    // A small pool is built once and shared, so the number of consultations built stays at 64
    // however many visits are requested.
    QList<records::Consultation> consultations;
    for (int i = 0; i < Consultations; ++i)
        consultations << demo.consultation();

    // Each patient's visits in time order give the ordinals; the ids follow the time of day.
    QList<Visit> visits(request.visits);
    for (Visit &v : visits) {
        v.patient = random.bounded(request.patients);
        // The upper bound is exclusive, so a visit falls at or after the start and before now.
        v.at = start.addSecs(random.bounded(span));
    }
    // Sorting by patient and then time puts a patient's visits side by side, which the numbering
    // below relies on when it looks at the previous entry.
    std::sort(visits.begin(), visits.end(), [](const Visit &a, const Visit &b) {
        return std::tie(a.patient, a.at) < std::tie(b.patient, b.at);
    });
    // A patient who draws no visit keeps the start date as registration date; the others get the
    // date of their first visit.
    QList<QDate> registered(request.patients, start.date());
    for (qsizetype i = 0; i < visits.size(); ++i) {
        const bool first = i == 0 || visits[i - 1].patient != visits[i].patient;
        // Visits of patients 0, 0 and 1 in this order get the ordinals 1, 2 and 1.
        visits[i].ordinal = first ? 1 : visits[i - 1].ordinal + 1;
        if (first)
            registered[visits[i].patient] = visits[i].at.date();
    }
    // The second sort must come after the numbering, since it mixes the patients again. From here
    // the position in the list decides the visit id, so later visits get higher ids.
    std::sort(visits.begin(), visits.end(), [](const Visit &a, const Visit &b) { return a.at < b.at; });

    Rows rows;
    rows.patients.reserve(request.patients);
    for (int i = 0; i < request.patients; ++i) {
        const records::PatientEntry p = demo.patient();
        // The phone and address are stored encrypted, the phone's tail as a plain number. The id
        // is firstPatId plus the index: with 101 as first id, index 7 becomes patient 108.
        rows.patients.append({QString::number(firstPatId + i), QString::number(clinicOf(i)), p.name, p.gender,
                              QString::number(p.age), cipher.EnCrypt(p.tel), QString::number(p.telTail),
                              cipher.EnCrypt(p.address), registered[i].toString(Qt::ISODate)});
    }
    rows.visits.reserve(visits.size());
    for (qsizetype i = 0; i < visits.size(); ++i) {
        const Visit &v = visits[i];
        const int shop = clinicOf(v.patient);
        const qint64 id = firstVisitId + i;
        const records::Consultation &c = consultations[random.bounded(Consultations)];
        // The visit id at the end keeps outpatient numbers apart even when clinic and time are
        // equal. Only clinic 1 visits carry the doctor's id; the others store 0.
        rows.visits.append({QString::number(id), records::GetOutpatNum(QString::number(shop), v.at) + u'-' + QString::number(id),
                            QString::number(shop), QString::number(firstPatId + v.patient),
                            QString::number(shop == 1 ? doctor : 0), QString::number(v.ordinal), c.tcmDisease, c.symIds,
                            c.prContent, QString::number(c.fee.roundedYuan()), v.at.toString(Stamp)});
    }
    return rows;
}

QString insertStatement(const QString &table, const QStringList &columns)
{
    // Columns a and b of table t give "INSERT INTO t (a, b) VALUES (?, ?)". The names enter the
    // statement as they are, so they must come from constants such as the lists above.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

// The embedded server: prepared inserts in one transaction.
QString writeSqlite(DbConnection &connection, const Rows &rows)
{
    if (Result<void> begun = connection.begin(); !begun)
        return begun.error();
    // Returns an empty string on success, else the table name with the driver's message. The query
    // lives inside the lambda, so it is gone before the commit or rollback.
    const auto insertAll = [&](const QString &table, const QStringList &columns, const QList<QStringList> &values) -> QString {
        QSqlQuery insert(connection.database());
        if (!insert.prepare(insertStatement(table, columns)))
            return table + QStringLiteral(": ") + insert.lastError().text();
        for (const QStringList &row : values) {
            // The statement is prepared once and run for each row; binding by position overwrites
            // the values of the row before.
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row[i]);
            if (!insert.exec())
                return table + QStringLiteral(": ") + insert.lastError().text();
        }
        return {};
    };
    QString error = insertAll(QStringLiteral("pat"), PatientColumns, rows.patients);
    if (error.isEmpty())
        error = insertAll(QStringLiteral("his_reg_a"), VisitColumns, rows.visits);
    // The message is already held in error, so the rollback cannot replace it. Patients stored
    // before a failing visit are undone with it.
    if (!error.isEmpty()) {
        (void)connection.rollback();
        return error;
    }
    const Result<void> committed = connection.commit();
    return committed ? QString() : committed.error();
}

struct PgConnectionDeleter
{
    // unique_ptr skips the deleter for a null pointer, so PQfinish runs once for each connection
    // obtained.
    void operator()(PGconn *c) const { PQfinish(c); }
};
using PgConnection = std::unique_ptr<PGconn, PgConnectionDeleter>;

QString pgError(PGconn *c)
{
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

// One statement without rows; the server's message when it failed.
QString pgRun(PGconn *c, const QString &sql)
{
    // The status must be read before PQclear frees the result. Both success codes count, because
    // setval runs as a SELECT and returns a row.
    PGresult *result = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? QString() : pgError(c);
}

// Streams the rows in COPY's text format, one line per row with tabs between the columns. An empty
// text arrives as an empty string, not as null, which that format writes as \N.
QString pgCopy(PGconn *c, const QString &table, const QStringList &columns, const QList<QStringList> &values)
{
    PGresult *started = PQexec(c, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(u',')).toUtf8().constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    PQclear(started);
    if (!copying)
        return pgError(c);
    QByteArray chunk;
    for (const QStringList &row : values) {
        chunk += row.join(u'\t').toUtf8() + '\n'; // the made-up texts hold no tabs, line breaks or backslashes
        // Data goes out once more than 1048576 bytes have gathered, so memory for the encoded text
        // stays near one chunk and the length fits the int that libpq takes.
        if (chunk.size() > (1 << 20)) {
            if (PQputCopyData(c, chunk.constData(), int(chunk.size())) != 1)
                return pgError(c);
            chunk.clear();
        }
    }
    // Sends what is left after the last full chunk, then ends the copy; the null message means a
    // normal end rather than a forced failure.
    if (PQputCopyData(c, chunk.constData(), int(chunk.size())) != 1 || PQputCopyEnd(c, nullptr) != 1)
        return pgError(c);
    // The server's verdict on the rows comes only with this result. The loop then reads on to the
    // null result, which marks the connection as ready for the next command.
    PGresult *ended = PQgetResult(c);
    const bool copied = PQresultStatus(ended) == PGRES_COMMAND_OK;
    PQclear(ended);
    while (PGresult *rest = PQgetResult(c))
        PQclear(rest);
    return copied ? QString() : pgError(c);
}

// PostgreSQL: COPY in one transaction, then the identities moved past the rows.
QString writePostgres(const ServerConfig &server, const Rows &rows)
{
    const QString conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(server.host).arg(server.port).arg(server.database, server.user);
    PgConnection c(PQconnectdb(conninfo.toUtf8().constData()));
    // libpq hands back a connection object even when connecting failed, so the message can be read
    // from it before the deleter closes it.
    if (PQstatus(c.get()) != CONNECTION_OK)
        return pgError(c.get());
    // The search path comes first because the COPY and ANALYZE statements name their tables
    // without a schema.
    for (const QString &step : {QStringLiteral("SET search_path TO tcm, public"), QStringLiteral("BEGIN")}) {
        if (const QString error = pgRun(c.get(), step); !error.isEmpty())
            return error;
    }
    QString error = pgCopy(c.get(), QStringLiteral("pat"), PatientColumns, rows.patients);
    if (error.isEmpty())
        error = pgCopy(c.get(), QStringLiteral("his_reg_a"), VisitColumns, rows.visits);
    // COPY stores explicit ids and does not advance the sequences. Setting them to the highest id,
    // say 500, makes the next ordinary insert get 501.
    for (const auto &[table, column] : {std::pair{"pat", "patid"}, std::pair{"his_reg_a", "id"}}) {
        if (error.isEmpty())
            error = pgRun(c.get(), QStringLiteral("SELECT setval(pg_get_serial_sequence('tcm.%1', '%2'), (SELECT max(%2) FROM tcm.%1))")
                                       .arg(QLatin1String(table), QLatin1String(column)));
    }
    // After an error no COMMIT is sent; the connection closes on return and the server drops the
    // open transaction.
    if (error.isEmpty())
        error = pgRun(c.get(), QStringLiteral("COMMIT"));
    // Refreshes the planner's statistics for the new row counts. The rows are already committed
    // here, so a failure in this step does not undo them.
    if (error.isEmpty())
        error = pgRun(c.get(), QStringLiteral("ANALYZE pat; ANALYZE his_reg_a"));
    return error;
}

} // namespace

// Both counts in the outcome are 0 when error is set; on success they repeat the request.
ScaleOutcome fillAtScale(const ServerConfig &server, const TextCipher &cipher, DemoVisits &demo, ScaleRequest request)
{
    const std::unique_ptr<DbConnection> connection = DbConnection::central(server);
    QString error;
    if (!connection->open(&error))
        return {0, 0, error};
    // COALESCE turns an empty table into 0, so ids start at 1, and a clinic without users gives
    // doctor 0. The ids are worked out here rather than by the server, so nothing else may insert
    // into these tables until the rows are stored.
    const Result<ResultSet> next = connection->read(Sql(
        "SELECT (SELECT COALESCE(max(PatId), 0) FROM pat) AS patient, (SELECT COALESCE(max(id), 0) FROM his_reg_a) AS visit, "
        "(SELECT COALESCE(min(id), 0) FROM [user] WHERE shopId = 1) AS doctor"));
    if (!next)
        return {0, 0, next.error()};
    const Rows rows = makeRows(cipher, demo, request, next->value("patient").toLongLong() + 1,
                               next->value("visit").toLongLong() + 1, next->value("doctor").toLongLong());
    error = server.isPostgres() ? writePostgres(server, rows) : writeSqlite(*connection, rows);
    if (!error.isEmpty())
        return {0, 0, error};
    return {request.patients, request.visits, {}};
}
