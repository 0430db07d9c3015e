/*
 * Prints the visit and fee figures of one clinic for a day or a year, read from the central
 * server. runReport settles the kind, date, year and shop first and only then asks for the server,
 * so a wrong call ends before any report is read. admin::Reports works out the figures, and the
 * finished report goes one of two ways: through the nested toJson overloads, or through printText
 * as aligned columns.
 */
#include "Cli.h"
#include "Commands.h"
#include "KbOptions.h"

#include "admin/Reports.h"
#include "data/TDMServer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Turns whole fen into yuan for the JSON output, so 1234 fen becomes 12.34. The result is a double
// and therefore for display only; sums belong on the Money side, before this call.
double yuan(Money amount)
{
    return double(amount.fen()) / 100;
}

QJsonObject toJson(const admin::ReportFigures &f)
{
    return {{"visits", f.visits}, {"newPatients", f.newPatients}, {"returning", f.returning},
            {"fee", yuan(f.fee)}, {"commission", yuan(f.commission)}};
}

QJsonArray toJson(const QList<admin::DoctorFigures> &doctors)
{
    QJsonArray out;
    for (const admin::DoctorFigures &d : doctors) {
        // A doctor's entry starts from the same five figures as a total, so a figure added to that
        // overload appears here, in the report total and in the months alike.
        QJsonObject entry = toJson(d.figures);
        entry.insert("id", d.doctorId);
        entry.insert("name", d.name);
        out.append(entry);
    }
    return out;
}

QJsonObject toJson(const admin::Report &report)
{
    QJsonObject out{{"title", report.title()}, {"total", toJson(report.total)}, {"doctors", toJson(report.doctors)}};
    // Only a yearly report carries the "months" key. A reader of the JSON must expect it to be
    // absent for a daily one.
    if (report.kind == admin::Report::Kind::Yearly) {
        QJsonArray months;
        for (const admin::MonthFigures &m : report.months) {
            QJsonObject entry = toJson(m.total);
            entry.insert("month", m.month);
            entry.insert("doctors", toJson(m.doctors));
            months.append(entry);
        }
        out.insert("months", months);
    }
    return out;
}

void printText(const admin::Report &report)
{
    cli::print(report.title());
    const auto line = [](const QStringList &cells) {
        // Needs at least one cell. The padding never cuts text, so a first cell longer than 12
        // characters pushes the rest of its row to the right.
        QString text = cells[0].leftJustified(12);
        for (int c = 1; c < cells.size(); ++c)
            text += cells[c].rightJustified(12);
        cli::print(text);
    };
    line(admin::reportColumns(report.kind));
    for (const admin::ReportLine &l : admin::reportLines(report))
        line(admin::reportCells(l));
}

} // namespace

int runReport(const QStringList &args)
{
    const QString name = QStringLiteral("report");
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("daily or yearly"));
    p.addOption({QStringLiteral("date"), QStringLiteral("The day of a daily report."), QStringLiteral("YYYY-MM-DD")});
    p.addOption({QStringLiteral("year"), QStringLiteral("The year of a yearly report."), QStringLiteral("YYYY")});
    p.addOption({QStringLiteral("shop"), QStringLiteral("The clinic's id (default 1)."), QStringLiteral("id"), QStringLiteral("1")});
    p.addOption({QStringLiteral("settings"), QStringLiteral("The settings file naming the central server."), QStringLiteral("set.ini")});
    kbcli::addServerOptions(p);
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the report as JSON.")});
    // Holds the exit code for the two calls that can end the command early, cli::parse and
    // kbcli::requiredServer.
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("The daily or yearly report of a clinic: visits, first and later visits, fees and "
                                            "commission, per doctor (and per month for a year)."),
                    &code))
        return code;
    const QString kind = p.positionalArguments().value(0);
    const QDate day = QDate::fromString(p.value(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
    bool isYear = false;
    const int year = p.value(QStringLiteral("year")).toInt(&isYear);
    // Each kind needs its own option, and any other kind, a missing one included, is refused. An
    // absent option reads as empty text and fails like a bad one. The date must exist in the
    // calendar: 2024-02-30 gives an invalid QDate and is refused.
    if (kind == QLatin1String("daily") ? !day.isValid() : kind == QLatin1String("yearly") ? !isYear || year < 1 || year > 9999 : true)
        return cli::fail(name, QStringLiteral("say daily --date YYYY-MM-DD or yearly --year YYYY"));
    bool isShop = false;
    // Tests only that the id is a whole number; whether such a clinic exists is not asked here.
    const qint64 shop = p.value(QStringLiteral("shop")).toLongLong(&isShop);
    if (!isShop)
        return cli::fail(name, QStringLiteral("not a clinic id: %1").arg(p.value(QStringLiteral("shop"))));

    const std::optional<ServerConfig> server = kbcli::requiredServer(p, name, &code);
    if (!server)
        return code;
    // Declared before db, which is given it, so that it is destroyed after db.
    StderrErrorSink errors;
    TDMServer db({{}, {}, {}, *server}, errors);
    const admin::Reports reports(db, shop);
    const Result<admin::Report> report = kind == QLatin1String("daily") ? reports.daily(day) : reports.yearly(year);
    if (!report)
        return cli::fail(name, QStringLiteral("%1: %2").arg(server->describe(), report.error()));
    if (p.isSet(QStringLiteral("json")))
        cli::printJson(QJsonDocument(toJson(*report)));
    else
        printText(*report);
    return cli::Ok;
}
