/*
 * Runs one consultation through the analysis library from the command line and prints what comes
 * back. The rules come from the --syn-db file and the aliases from the --kb file, with their
 * stored names deciphered; the ids in the options become findings before the analysis starts.
 * Formula groups are read during the analysis through an adapter over the same rule file, so its
 * read errors are collected there and checked afterwards. The result is printed either as one JSON
 * object or as lines of text.
 */
#include "Cli.h"
#include "Commands.h"
#include "KnowledgeFiles.h"

#include "data/AppSettings.h"
#include "data/TextCipher.h"
#include "engine/AliasList.h"
#include "engine/Analysis.h"
#include "engine/ExplanationText.h"
#include "engine/SyndromeTable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The formula groups of the rule file's pre_herb_grp table.
class FileHerbGroups : public HerbGroupSource
{
public:
    explicit FileHerbGroups(QString file) : m_file(std::move(file)) {}

    // An empty return tells the caller only that there are no rows to use; the reason stays in
    // error, because this signature has no room for a message.
    std::optional<ResultSet> groupsFor(int primaryId) override
    {
        return knowledgefiles::read(m_file, herbGroupStatement(QStringLiteral("pre_herb_grp"), primaryId), &error);
    }

    // Text in here after the analysis means that a read failed; runAnalyze checks it before it
    // uses the result.
    QString error;

private:
    QString m_file;
};

QJsonObject groupJson(const HerbGroup &g)
{
    return {{QStringLiteral("tag"), g.tag},          {QStringLiteral("id"), g.id},
            {QStringLiteral("syn"), g.synName},      {QStringLiteral("pre"), g.PreName},
            {QStringLiteral("preSub"), g.PreSubName}, {QStringLiteral("hint"), g.Hint},
            {QStringLiteral("herIds"), g.herIds},    {QStringLiteral("herIdsSub"), g.herIdsSub},
            {QStringLiteral("preGrpId"), g.PreGrpId}, {QStringLiteral("acuIds"), g.acuIds},
            {QStringLiteral("acuUseway"), g.acuUseway}};
}

// The terms of a score; a group term also tells what makes the group full.
QJsonArray explanationJson(const ScoreExplanation &explanation, const explanation::FindingName &name)
{
    QJsonArray terms;
    for (const ScoreTerm &t : explanation.terms) {
        // names runs parallel to codes: the entry at index i of one belongs to index i of the
        // other.
        QJsonArray names;
        for (const QString &code : t.codes)
            names.append(name(code));
        QJsonObject term{{QStringLiteral("kind"), ScoreTerm::kindName(t.kind)},
                         {QStringLiteral("group"), t.group},
                         {QStringLiteral("codes"), QJsonArray::fromStringList(t.codes)},
                         {QStringLiteral("names"), names},
                         {QStringLiteral("points"), t.points}};
        // Other kinds of term leave these three keys out, so a reader must test kind before
        // expecting them.
        if (t.kind == ScoreTerm::Group) {
            term.insert(QStringLiteral("fullRate"), t.fullRate);
            term.insert(QStringLiteral("fillCount"), t.fillCount);
            term.insert(QStringLiteral("excluded"), t.excluded);
        }
        terms.append(term);
    }
    return terms;
}

} // namespace

int runAnalyze(const QStringList &args)
{
    const QString command = QStringLiteral("analyze");
    QCommandLineParser p;
    p.addOption({QStringLiteral("syn-db"), QStringLiteral("SQLite file with the syn table (and pre_herb_grp for formula groups)."), QStringLiteral("file")});
    p.addOption({QStringLiteral("kb"), QStringLiteral("The local knowledge database (cy.db) with the aliases table."), QStringLiteral("file")});
    p.addOption({QStringLiteral("findings"), QStringLiteral("The entered findings' ids, comma-separated, in entry order."), QStringLiteral("ids")});
    p.addOption({QStringLiteral("primary"), QStringLiteral("The primary finding's id."), QStringLiteral("id")});
    p.addOption({QStringLiteral("gender"), QStringLiteral("The gender edit: 男 or 女."), QStringLiteral("text")});
    p.addOption({QStringLiteral("age"), QStringLiteral("The age edit, such as 45岁."), QStringLiteral("text")});
    p.addOption({QStringLiteral("key"), QStringLiteral("Key text of the cipher of stored names; the program's default when absent."),
                 QStringLiteral("text"), AppSettings::DefaultCipherKey});
    p.addOption({QStringLiteral("explain"), QStringLiteral("Explain the score of each shown syndrome.")});
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the outcome as JSON.")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Runs the analysis of a consultation: code list, formula groups and shown syndromes."), &code))
        return code;
    // The parser has no notion of a required option, so both files are checked by hand before
    // anything is opened.
    if (!p.isSet(QStringLiteral("syn-db")) || !p.isSet(QStringLiteral("kb")))
        return cli::fail(command, QStringLiteral("name the rule file (--syn-db) and the knowledge file (--kb)"));

    const QString synDb = p.value(QStringLiteral("syn-db"));
    QString error;
    SyndromeTable table;
    if (!knowledgefiles::loadSyndromes(synDb, table, &error))
        return cli::fail(command, error);
    std::optional<ResultSet> aliasRows = knowledgefiles::read(p.value(QStringLiteral("kb")), AliasList::loadStatement(), &error);
    if (!aliasRows)
        return cli::fail(command, error);
    AliasList aliases;
    const TextCipher cipher(p.value(QStringLiteral("key")));
    // DeCrypt gives an optional, so a stored name that is not an enciphered value reaches
    // appendRows as an empty value rather than as wrong text.
    aliases.appendRows(*aliasRows, [&](const QString &stored) { return cipher.DeCrypt(stored); });

    const QString primary = p.value(QStringLiteral("primary"));
    // Empty parts are dropped but spaces are kept: "12,,7," gives 12 and 7, while "12, 7" gives 12
    // and " 7".
    QStringList ids = p.value(QStringLiteral("findings")).split(u',', Qt::SkipEmptyParts);
    // The primary finding counts as entered even when --findings leaves it out; it then comes
    // last. With findings 12,7 and primary 9 the order is 12, 7, 9.
    if (!primary.isEmpty() && !ids.contains(primary))
        ids.append(primary);
    analysis::Findings findings;
    for (const QString &id : ids) {
        // ids holds no empty text, so without --primary no finding is marked as the primary one.
        // The first id that is refused ends the command.
        const Result<analysis::Finding> entered = analysis::enterFinding(findings, aliases, id, {}, id == primary);
        if (!entered)
            return cli::fail(command, entered.error());
    }

    // A rule file without this table is accepted: the analysis then gets a null source instead of
    // one whose reads would fail, and the JSON leaves formulaGroups out.
    const bool withGroups = knowledgefiles::hasTable(synDb, QStringLiteral("pre_herb_grp"));
    FileHerbGroups groups(synDb);
    const analysis::AnalysisResult result = analysis::Ai(findings, primary, p.value(QStringLiteral("gender")),
                                                         p.value(QStringLiteral("age")), table,
                                                         withGroups ? &groups : nullptr,
                                                         p.isSet(QStringLiteral("explain")) ? analysis::Explanations::Include
                                                                                            : analysis::Explanations::Skip);
    // Checked before the result, since groupsFor could pass on only an empty value and the file's
    // own message would otherwise be lost.
    if (!groups.error.isEmpty())
        return cli::fail(command, groups.error);
    if (!result.ok())
        return cli::fail(command, result.error);

    const explanation::FindingName names = explanation::aliasNames(aliases);
    QString primaryId;
    QString diagnoses;
    const QString findingsString = analysis::GetMed(findings, primaryId, diagnoses);
    if (p.isSet(QStringLiteral("json"))) {
        QJsonArray syndromes;
        for (const TIll &ill : result.syndromes) {
            QJsonObject syndrome = knowledgefiles::candidateJson(ill);
            // An empty explanation leaves the key out instead of writing an empty array.
            if (!ill.explanation.isEmpty())
                syndrome.insert(QStringLiteral("explanation"), explanationJson(ill.explanation, names));
            syndromes.append(syndrome);
        }
        QJsonObject out{{QStringLiteral("ran"), result.ran},
                        {QStringLiteral("codes"), QJsonArray::fromStringList(result.codes)},
                        {QStringLiteral("symIds"), findingsString},
                        {QStringLiteral("syndromes"), syndromes},
                        {QStringLiteral("withoutChief"), result.withoutChief}};
        // A missing key means the rule file has no group table; an empty array means it has one
        // and no group came back.
        if (withGroups) {
            QJsonArray list;
            for (const HerbGroup &g : result.groups)
                list.append(groupJson(g));
            out.insert(QStringLiteral("formulaGroups"), list);
        }
        cli::printJson(QJsonDocument(out));
        return cli::Ok;
    }
    cli::print(QStringLiteral("codes: ") + result.SymIds);
    cli::print(QStringLiteral("findings string: ") + findingsString);
    // Both names go in through one arg call, so a percent sign followed by a digit in PreName is
    // not taken for the place of PreSubName.
    for (const HerbGroup &g : result.groups)
        cli::print(QStringLiteral("group %1 %2: %3 %4").arg(g.tag).arg(g.id).arg(g.PreName, g.PreSubName));
    for (const TIll &ill : result.syndromes) {
        cli::print(QStringLiteral("%1\t%2\t%3\t%4").arg(ill.Id).arg(ill.SymWeight).arg(ill.SymCount).arg(ill.Name));
        if (!ill.explanation.isEmpty()) {
            for (const QString &line : explanation::lines(ill.explanation, names))
                cli::print(QStringLiteral("    ") + line);
        }
    }
    if (result.withoutChief)
        cli::print(QStringLiteral("(scored again without the chief finding)"));
    return cli::Ok;
}
