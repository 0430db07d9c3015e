/*
 * Counts one clinic's visits of a day or a year per doctor and turns the result into labelled
 * lines of text cells. daily and yearly both fetch visits and staff through read and group them
 * with perDoctor; the totals are sums of those doctor figures. Commission is worked out inside
 * perDoctor, once for a day but month by month for a year, so a yearly commission is a sum of
 * monthly ones and not a rate on the year's fees. A failed query ends the report and its failure
 * is passed on.
 */
#include "admin/Reports.h"

#include "admin/Commission.h"
#include "data/TDMServer.h"
#include "records/MedicalRecords.h"

#include <QHash>
#include <map>

namespace admin {

namespace {

const QString NoDoctor = QStringLiteral("未指定");

QString money(Money amount)
{
    return amount.toString();
}

} // namespace

ReportFigures &ReportFigures::operator+=(const ReportFigures &other)
{
    visits += other.visits;
    newPatients += other.newPatients;
    returning += other.returning;
    fee += other.fee;
    // Commission is added as an amount already worked out, never recomputed from the summed fee.
    commission += other.commission;
    return *this;
}

QString Report::title() const
{
    return kind == Kind::Daily ? QStringLiteral("日报表 ") + day.toString(QStringLiteral("yyyy-MM-dd"))
                               : QStringLiteral("年报表 %1").arg(year);
}

QList<ReportLine> reportLines(const Report &report)
{
    QList<ReportLine> lines;
    // A daily report has no months, so this loop adds nothing and the same code serves both kinds.
    for (const MonthFigures &month : report.months)
        lines.append({QStringLiteral("%1月").arg(month.month), month.total});
    for (const DoctorFigures &doctor : report.doctors)
        lines.append({doctor.name, doctor.figures});
    lines.append({QStringLiteral("合计"), report.total, true});
    return lines;
}

QStringList reportColumns(Report::Kind kind)
{
    // The six captions match the cells of reportCells by position; a new column has to be added to
    // both.
    return {kind == Report::Kind::Daily ? QStringLiteral("医生") : QStringLiteral("月份/医生"), QStringLiteral("就诊人次"),
            QStringLiteral("初诊"), QStringLiteral("复诊"), QStringLiteral("费用"), QStringLiteral("提成")};
}

QStringList reportCells(const ReportLine &line)
{
    const ReportFigures &f = line.figures;
    return {line.label, QString::number(f.visits), QString::number(f.newPatients), QString::number(f.returning),
            money(f.fee), money(f.commission)};
}

Reports::Reports(TDMServer &db, qint64 shopId)
    : m_db(db)
    , m_shopId(shopId)
{
}

Result<Report> Reports::daily(const QDate &day) const
{
    // The range runs from the start of the day up to, but not including, the start of the next, so
    // a visit at midnight belongs to one day only.
    const Result<Period> period = read(day.startOfDay(), day.addDays(1).startOfDay());
    if (!period)
        return period.failure();
    Report report;
    report.day = day;
    report.doctors = perDoctor(period->visits, period->staff);
    for (const DoctorFigures &doctor : report.doctors)
        report.total += doctor.figures;
    return report;
}

Result<Report> Reports::yearly(int year) const
{
    const QDate first(year, 1, 1);
    const Result<Period> period = read(first.startOfDay(), first.addYears(1).startOfDay());
    if (!period)
        return period.failure();
    Report report;
    report.kind = Report::Kind::Yearly;
    report.year = year;
    // An ordered map keeps the doctors sorted by id, which puts id 0 ahead of the positive ids.
    std::map<qint64, DoctorFigures> overYear;
    for (int month = 1; month <= 12; ++month) {
        QList<Visit> ofMonth;
        std::copy_if(period->visits.begin(), period->visits.end(), std::back_inserter(ofMonth), [month](const Visit &v) { return v.month == month; });
        // A month without visits is still appended with zero figures, so the list has twelve
        // entries.
        MonthFigures figures{month, {}, perDoctor(ofMonth, period->staff)};
        for (const DoctorFigures &doctor : figures.doctors) {
            figures.total += doctor.figures;
            // The first month in which a doctor appears creates the entry with zero figures; later
            // months find it and only add. A doctor with fees of 300 in March and 200 in May ends
            // with 500.
            DoctorFigures &sum = overYear.try_emplace(doctor.doctorId, DoctorFigures{doctor.doctorId, doctor.name, {}}).first->second;
            sum.figures += doctor.figures;
        }
        report.total += figures.total;
        report.months.append(figures);
    }
    for (const auto &[id, doctor] : overYear)
        report.doctors.append(doctor);
    return report;
}

Result<Reports::Period> Reports::read(const QDateTime &from, const QDateTime &until) const
{
    Result<QList<Visit>> found = visits(from, until);
    if (!found)
        return found.failure();
    Result<QHash<qint64, Doctor>> staff = doctors();
    if (!staff)
        return staff.failure();
    return Period{std::move(*found), std::move(*staff)};
}

// The visits of the period (within one year) in the visit table and, once
// that year was archived, in its archive.
Result<QList<Reports::Visit>> Reports::visits(const QDateTime &from, const QDateTime &until) const
{
    Result<QList<records::RecordYear>> years = records::recordYears(m_db);
    if (!years)
        return years.failure();
    QList<records::RecordYear> tables{records::RecordYear::current()};
    // The archive is chosen by the start date alone, which is why a period must stay within one
    // year. It is read only if recordYears lists it, so a year that has no archive does not fail
    // the report.
    if (const records::RecordYear archive = records::RecordYear::archive(from.date().year()); years->contains(archive))
        tables << archive;
    QList<Visit> out;
    for (const records::RecordYear &table : tables) {
        // The table name is put into the text because SQL cannot bind identifiers; the values are
        // bound.
        Result<ResultSet> rows = m_db.query(Sql(QStringLiteral("SELECT drId,clinicTimes,fee,wrDate FROM %1 "
                                                               "WHERE shopId = ? AND wrDate >= ? AND wrDate < ?")
                                                    .arg(table.visitTable()),
                                                {m_shopId, from, until}));
        if (!rows)
            return rows.failure();
        for (; !rows->eof(); rows->next()) {
            // The fee is read as whole yuan, and the month is kept so that yearly can split the
            // visits without another query.
            out.append({rows->value(QStringLiteral("drId")).toLongLong(), rows->integer(QStringLiteral("clinicTimes")),
                        Money::fromYuan(rows->value(QStringLiteral("fee")).toLongLong()),
                        rows->dateTime(QStringLiteral("wrDate")).date().month()});
        }
    }
    return out;
}

Result<QHash<qint64, Reports::Doctor>> Reports::doctors() const
{
    // The brackets are needed because user is a reserved word in T-SQL.
    Result<ResultSet> rows = m_db.query(Sql(QStringLiteral("SELECT id,name,per FROM [user] WHERE shopId = ?"), {m_shopId}));
    if (!rows)
        return rows.failure();
    QHash<qint64, Doctor> out;
    for (; !rows->eof(); rows->next())
        out.insert(rows->value(QStringLiteral("id")).toLongLong(), {rows->text(QStringLiteral("name")), rows->text(QStringLiteral("per"))});
    return out;
}

QList<DoctorFigures> Reports::perDoctor(const QList<Visit> &visits, const QHash<qint64, Doctor> &doctors)
{
    std::map<qint64, DoctorFigures> byId;
    for (const Visit &visit : visits) {
        // The first visit of a doctor creates a zeroed entry, so doctors without visits do not
        // appear in the report.
        DoctorFigures &d = byId[visit.doctorId];
        d.doctorId = visit.doctorId;
        ReportFigures &f = d.figures;
        ++f.visits;
        // A clinicTimes of 0 or 1 counts as a first visit and 2 or more as a returning one, so the
        // two counts add up to visits.
        ++(visit.clinicTimes > 1 ? f.returning : f.newPatients);
        f.fee += visit.fee;
    }
    QList<DoctorFigures> out;
    for (auto &[id, doctor] : byId) {
        const auto known = doctors.constFind(id);
        // An id missing from the staff table is shown as its number, such as "17", so its visits
        // still count in the totals.
        doctor.name = id == 0 ? NoDoctor : known != doctors.cend() ? known->name : QString::number(id);
        // This has to wait until all fees are summed, as the commission is taken on the doctor's
        // whole fee. Without a staff row the commission keeps its default.
        if (known != doctors.cend())
            doctor.figures.commission = Commission::fromStored(known->commission).on(doctor.figures.fee);
        out.append(doctor);
    }
    return out;
}

} // namespace admin
