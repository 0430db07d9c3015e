#pragma once

#include "catalogue/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QList>
#include <QString>

class TDMServer;

namespace admin {

// What a report counts for a doctor, a month or the whole period.
struct ReportFigures
{
    int visits = 0;
    int newPatients = 0; // first visits
    int returning = 0;   // later visits
    Money fee;
    Money commission;    // by the doctors' commission rows

    ReportFigures &operator+=(const ReportFigures &other);
    friend bool operator==(const ReportFigures &, const ReportFigures &) = default;
};

struct DoctorFigures
{
    qint64 doctorId = 0; // 0: visits no doctor has taken
    QString name;
    ReportFigures figures;
};

struct MonthFigures
{
    int month = 0; // 1 to 12
    ReportFigures total;
    QList<DoctorFigures> doctors;
};

// The clinic's visits of one day or one year, per doctor (and per month for a
// year). A doctor's commission applies the doctor's commission rows to the
// doctor's fees of the day, or of each month of the year.
struct Report
{
    enum class Kind { Daily, Yearly };
    Kind kind = Kind::Daily;
    QDate day;    // daily
    int year = 0; // yearly
    ReportFigures total;
    QList<DoctorFigures> doctors; // ordered by doctor id, the untaken visits first
    QList<MonthFigures> months;   // yearly: every month, January first

    QString title() const; // "日报表 2025-03-07", "年报表 2025"
};

// One line of a report as the window, the print and the command line show it.
struct ReportLine
{
    QString label;
    ReportFigures figures;
    bool total = false;
};

// A daily report: the doctors and the total. A yearly one: the months, the
// doctors over the year and the total.
QList<ReportLine> reportLines(const Report &report);
// The column captions of the lines.
QStringList reportColumns(Report::Kind kind);
// A line's cells in column order.
QStringList reportCells(const ReportLine &line);

// Reads the visits of a period of one clinic from the central server.
class Reports
{
public:
    Reports(TDMServer &db, qint64 shopId);

    Result<Report> daily(const QDate &day) const;
    Result<Report> yearly(int year) const;

private:
    struct Visit
    {
        qint64 doctorId;
        int clinicTimes;
        Money fee;
        int month;
    };
    struct Doctor
    {
        QString name;
        QString commission;
    };
    // What a report is made of: the period's visits and the clinic's staff.
    struct Period
    {
        QList<Visit> visits;
        QHash<qint64, Doctor> staff;
    };
    Result<Period> read(const QDateTime &from, const QDateTime &until) const;
    Result<QList<Visit>> visits(const QDateTime &from, const QDateTime &until) const;
    Result<QHash<qint64, Doctor>> doctors() const;
    static QList<DoctorFigures> perDoctor(const QList<Visit> &visits, const QHash<qint64, Doctor> &doctors);

    TDMServer &m_db;
    qint64 m_shopId;
};

} // namespace admin
