/*
 * Evaluates one formula group rule against a list of codes by handing the three option texts
 * unchanged to the engine, then prints the verdict as a word or as JSON.
 */
#include "Cli.h"
#include "Commands.h"

#include "engine/FormulaGroups.h"

#include <QJsonObject>

int runChkIds(const QStringList &args)
{
    const QString command = QStringLiteral("chkids");
    QCommandLineParser p;
    p.addOption({QStringLiteral("ids"), QStringLiteral("The rule: groups of codes joined by \"-\", groups joined by \",\"."), QStringLiteral("text")});
    p.addOption({QStringLiteral("num"), QStringLiteral("The least number of codes per group, comma-separated."), QStringLiteral("text")});
    p.addOption({QStringLiteral("symids"), QStringLiteral("The patient's codes joined by \",\"."), QStringLiteral("text")});
    p.addOption({QStringLiteral("json"), QStringLiteral("Print {\"passes\": true|false}.")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Tests a formula group's rule against a patient's codes; prints true or false."), &code))
        return code;
    const Result<bool> passes = ChkIds(p.value(QStringLiteral("ids")), p.value(QStringLiteral("num")),
                                       p.value(QStringLiteral("symids")));
    // This tests whether the rule could be evaluated, not its verdict: a rule that does not pass
    // is still a success, printed as false with exit code 0, while an error gives 2.
    if (!passes)
        return cli::fail(command, passes.error());
    if (p.isSet(QStringLiteral("json")))
        cli::printJson(QJsonDocument(QJsonObject{{QStringLiteral("passes"), *passes}}));
    else
        cli::print(*passes ? QStringLiteral("true") : QStringLiteral("false"));
    return cli::Ok;
}
