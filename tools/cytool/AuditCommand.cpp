/*
 * Lists the audit log of either one patient or one visit, read from the central server. The
 * options are checked first, then the server is resolved and the entries are fetched in one call.
 * The same list is printed as a JSON object or as text, with one line per entry and an indented
 * line per changed field.
 */
#include "Cli.h"
#include "Commands.h"
#include "KbOptions.h"

#include "data/TDMServer.h"
#include "records/AuditLog.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// An invalid variant means that side of the change has no value and prints as a dash; a valid
// empty string prints as nothing, so the two stay distinct.
QString shown(const QVariant &value)
{
    return value.isValid() ? value.toString() : QStringLiteral("-");
}

QJsonObject toJson(const records::audit::Entry &entry)
{
    // fromVariant turns an invalid variant into JSON null, the counterpart of the dash in the text
    // output.
    QJsonArray changes;
    for (const records::audit::FieldChange &change : entry.changes) {
        changes.append(QJsonObject{{"field", change.field},
                                   {"before", QJsonValue::fromVariant(change.before)},
                                   {"after", QJsonValue::fromVariant(change.after)}});
    }
    return {{"id", entry.id},
            {"at", entry.at.toString(Qt::ISODate)},
            {"shopId", entry.shopId},
            {"userId", entry.userId},
            {"table", entry.table},
            {"rowId", entry.rowId},
            {"action", entry.action},
            {"patId", entry.patId},
            {"outpatNum", entry.outpatNum},
            {"changes", changes}};
}

void printText(const records::audit::Entry &entry)
{
    // The last two places touch because the visit number brings its own leading space: row 12 of
    // visit A7 ends in "12 (A7)", and without a number the line ends in "12".
    cli::print(QStringLiteral("%1  user %2  %3 %4 %5%6")
                   .arg(entry.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   .arg(entry.userId)
                   .arg(entry.action, entry.table)
                   .arg(entry.rowId)
                   .arg(entry.outpatNum.isEmpty() ? QString() : QStringLiteral(" (") + entry.outpatNum + u')'));
    for (const records::audit::FieldChange &change : entry.changes)
        cli::print(QStringLiteral("    %1: %2 -> %3").arg(change.field, shown(change.before), shown(change.after)));
}

} // namespace

int runAudit(const QStringList &args)
{
    const QString name = QStringLiteral("audit");
    QCommandLineParser p;
    p.addOption({QStringLiteral("patient"), QStringLiteral("The entries of a patient and of the patient's visits."), QStringLiteral("id")});
    p.addOption({QStringLiteral("visit"), QStringLiteral("The entries of one visit."), QStringLiteral("outpatient number")});
    p.addOption({QStringLiteral("settings"), QStringLiteral("The settings file naming the central server."), QStringLiteral("set.ini")});
    kbcli::addServerOptions(p);
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the entries as JSON.")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Lists the audit log of a patient or a visit: who changed which fields, and when (the server's time)."), &code))
        return code;
    // Equal flags mean both or neither were given, and both cases are refused.
    if (p.isSet(QStringLiteral("patient")) == p.isSet(QStringLiteral("visit")))
        return cli::fail(name, QStringLiteral("say --patient ID or --visit NUMBER"));
    bool isNumber = false;
    const qint64 patId = p.value(QStringLiteral("patient")).toLongLong(&isNumber);
    // Without --patient the conversion of the empty text fails too and patId is 0, so the flag
    // counts only when the option was given.
    if (p.isSet(QStringLiteral("patient")) && !isNumber)
        return cli::fail(name, QStringLiteral("not a patient id: %1").arg(p.value(QStringLiteral("patient"))));

    const std::optional<ServerConfig> server = kbcli::requiredServer(p, name, &code);
    if (!server)
        return code;
    StderrErrorSink errors;
    TDMServer db({{}, {}, {}, *server}, errors);
    const Result<QList<records::audit::Entry>> log = p.isSet(QStringLiteral("patient"))
        ? records::audit::ofPatient(db, patId)
        : records::audit::ofVisit(db, p.value(QStringLiteral("visit")));
    if (!log)
        return cli::fail(name, QStringLiteral("%1: %2").arg(server->describe(), log.error()));
    if (p.isSet(QStringLiteral("json"))) {
        QJsonArray entries;
        for (const records::audit::Entry &entry : *log)
            entries.append(toJson(entry));
        cli::printJson(QJsonDocument(QJsonObject{{"entries", entries}}));
    } else {
        for (const records::audit::Entry &entry : *log)
            printText(entry);
        // Only the text form needs this line; in JSON an empty log is an empty entries array.
        if (log->isEmpty())
            cli::print(QStringLiteral("no entries"));
    }
    return cli::Ok;
}
