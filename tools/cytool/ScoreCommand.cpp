/*
 * Scores the syndromes of a SQLite rule file against a list of finding codes and prints the
 * candidates. runScore fills one ScoreRequest and gives it to either of two engines, both working
 * from the same loaded table, so their answers to one question can be compared. The request is
 * completed only after the table is loaded, because the default for the departments is gathered
 * from its rows.
 */
#include "Cli.h"
#include "Commands.h"
#include "KnowledgeFiles.h"

#include "data/DelimitedText.h"
#include "engine/ReferenceScorer.h"
#include "engine/SyndromeTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

// Every department the table names, so that the department filter lets every syndrome pass.
QString everyDepartment(const QList<TDisease> &table)
{
    // The list keeps the departments in the order first met, and the set only answers whether one
    // is already there, so the same table gives the same text on each run. A single row with Dep1
    // 3 and Dep2 5,3 gives ",3,5": the empty item, then 3, then 5, the second 3 being dropped.
    QStringList deps;
    QSet<QString> seen;
    auto add = [&](const QString &dep) {
        if (!seen.contains(dep)) {
            seen.insert(dep);
            deps.append(dep);
        }
    };
    add(QString()); // first, so that the joined list starts with an empty item
    for (const TDisease &d : table) {
        add(d.Dep1);
        for (const QString &dep : splitDelimited(d.Dep2, QLatin1Char(',')))
            add(dep);
    }
    return deps.join(QLatin1Char(','));
}

// Keeps an absent option apart from a bad one: without the option the fallback is used, while text
// such as "abc" or a number too large for int returns false. In that case *value has been
// overwritten with 0, so the caller must not go on with it.
bool readInteger(const QCommandLineParser &p, const QString &name, int fallback, int *value)
{
    if (!p.isSet(name)) {
        *value = fallback;
        return true;
    }
    bool ok = false;
    *value = p.value(name).toInt(&ok);
    return ok;
}

} // namespace

int runScore(const QStringList &args)
{
    const QString command = QStringLiteral("score");
    QCommandLineParser p;
    p.addOption({QStringLiteral("syn-db"), QStringLiteral("SQLite file with a syn table of syndrome rules."), QStringLiteral("file")});
    p.addOption({QStringLiteral("codes"), QStringLiteral("The finding codes, comma-separated, in order."), QStringLiteral("list")});
    p.addOption({QStringLiteral("chief"), QStringLiteral("The chief finding code(s), passed as given."), QStringLiteral("code")});
    p.addOption({QStringLiteral("deps"), QStringLiteral("The patient's departments, comma-separated (default: every department of the table)."), QStringLiteral("list")});
    p.addOption({QStringLiteral("limit"), QStringLiteral("Most candidates returned (default 4)."), QStringLiteral("n")});
    p.addOption({QStringLiteral("min"), QStringLiteral("Least score kept (default 20)."), QStringLiteral("n")});
    p.addOption({QStringLiteral("sort"), QStringLiteral("0: by score; 1: by score, then matched findings (default 1)."), QStringLiteral("n")});
    p.addOption({QStringLiteral("engine"), QStringLiteral("fast (compiled index, default) or reference (plain walk)."), QStringLiteral("name")});
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the candidates as a JSON array.")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Scores the syndromes of a rule file against finding codes."), &code))
        return code;

    if (!p.isSet(QStringLiteral("syn-db")) || !p.isSet(QStringLiteral("codes")))
        return cli::fail(command, QStringLiteral("name the rule file (--syn-db) and the codes (--codes)"));
    const QString engine = p.value(QStringLiteral("engine"));
    // An empty name is let through and means fast, since only "reference" selects the other engine
    // further down.
    if (!engine.isEmpty() && engine != u"fast" && engine != u"reference")
        return cli::fail(command, QStringLiteral("--engine is fast or reference"));
    ScoreRequest request;
    if (!readInteger(p, QStringLiteral("limit"), 4, &request.outCountLmt)
        || !readInteger(p, QStringLiteral("min"), 20, &request.outPreLmt)
        || !readInteger(p, QStringLiteral("sort"), 1, &request.sortType))
        return cli::fail(command, QStringLiteral("--limit, --min and --sort take whole numbers"));
    // The order of the codes is kept and empty parts are dropped, so "12,,15" gives two codes.
    // Blanks are not trimmed and stay part of a code.
    request.codes = p.value(QStringLiteral("codes")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    request.chief = p.value(QStringLiteral("chief"));

    SyndromeTable table;
    QString error;
    if (!knowledgefiles::loadSyndromes(p.value(QStringLiteral("syn-db")), table, &error))
        return cli::fail(command, error);
    // Must follow loadSyndromes, because everyDepartment reads the loaded rows. An empty --deps
    // counts as given and is passed on as empty text instead of the default.
    request.depStr = p.isSet(QStringLiteral("deps")) ? p.value(QStringLiteral("deps")) : everyDepartment(table.DiseaseStuc());

    // The reference engine is handed the plain rows, while the fast one is a method of the table
    // itself. Both return a ScoreResult, so the code below need not know which one ran.
    const ScoreResult result = engine == u"reference" ? reference::GetIllBySymLst(table.DiseaseStuc(), request)
                                                       : table.GetIllBySymLst(request);
    if (!result.ok())
        return cli::fail(command, result.error);

    if (p.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const TIll &ill : result.candidates)
            list.append(knowledgefiles::candidateJson(ill));
        cli::printJson(QJsonDocument(list));
    } else {
        // Prints id, weight, count, flag and name between tabs. The name is filled in last, so a
        // percent sign with a digit in it cannot be taken for a place marker.
        for (const TIll &ill : result.candidates)
            cli::print(QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(ill.Id).arg(ill.SymWeight).arg(ill.SymCount)
                               .arg(ill.MatchModFlag).arg(ill.Name));
    }
    return cli::Ok;
}
