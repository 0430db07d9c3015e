/*
 * Reads a finished knowledge database back through SQL and records each row that breaks a rule,
 * without changing any table. Both entry points open the database through a TableReader, then
 * collect the finding codes and herb names from the local aliases table, and test the other tables
 * against that lookup. Rows arrive as text maps, enciphered columns pass through decipher, and
 * coded rules go to the check functions, whose messages end up in the caller's Problems list. The
 * names must be loaded before any cross-reference is tested, and the catalogue pass needs the
 * local database too because its rules refer to ids defined there.
 */
#include "kb/KbDbLinter.h"

#include "kb/KbModel.h"
#include "kb/RuleChecks.h"

#include "catalogue/Money.h"
#include "data/DbConnection.h"
#include "data/Pinyin.h"
#include "data/TextCipher.h"
#include "engine/RuleCodec.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kb {

namespace {

// Reads whole tables and reports against "label table id".
class TableReader
{
public:
    // Keeps references to the connection and the problem list, so both must outlive the reader;
    // the label is copied.
    TableReader(DbConnection &db, const QString &label, Problems &problems)
        : m_db(db)
        , m_label(label)
        , m_problems(problems)
    {
    }

    // Every row of a query as column name → text.
    QList<QHash<QString, QString>> rows(const QString &sql)
    {
        QList<QHash<QString, QString>> out;
        QString error;
        QSqlQuery q(m_db.database());
        // A query that fails is reported and gives an empty list, so a caller's loop simply does
        // not run and the remaining tables are still checked.
        if (!m_db.exec(q, Sql(sql), &error)) {
            m_problems.add({m_label, 0}, error);
            return out;
        }
        while (q.next()) {
            QHash<QString, QString> row;
            const QSqlRecord r = q.record();
            // Keys are lower-cased, so callers must ask for "strlen" or "stdtag" whatever case the
            // SQL uses. A misspelt key raises no error: QHash::value returns an empty string, the
            // same text a NULL column gives.
            for (int i = 0; i < r.count(); ++i)
                row.insert(r.fieldName(i).toLower(), q.value(i).toString());
            out.append(row);
        }
        return out;
    }

    // Opens the database; a failure is the one problem reported for it.
    bool open()
    {
        // Must succeed before rows() is used; the callers return at once on false, so one failure
        // does not become an error for every table.
        QString error;
        if (m_db.open(&error))
            return true;
        m_problems.add({m_label, 0}, error);
        return false;
    }

    // A database row has no source line, so the line is 0 and the place goes into the text, as in
    // "ope 7: ...". The three-argument arg() replaces all markers in one pass, so a percent sign
    // inside a value is left alone.
    void report(const QString &table, const QString &id, const QString &message)
    {
        m_problems.add({m_label, 0}, QStringLiteral("%1 %2: %3").arg(table, id, message));
    }

private:
    DbConnection &m_db;
    QString m_label;
    Problems &m_problems;
};

// Returns the clear text, or an empty string both for an empty column and for one that fails to
// decipher. Only the failure is reported here, so a caller that requires a value must test for
// empty itself.
QString decipher(const TextCipher &cipher, const QString &text, TableReader &r, const QString &table, const QString &id)
{
    if (text.isEmpty())
        return {};
    const std::optional<QString> plain = cipher.DeCrypt(text);
    if (!plain) {
        r.report(table, id, QStringLiteral("an enciphered column does not decipher"));
        return {};
    }
    return *plain;
}

// The lookup that references in the other tables are resolved against, filled by readNames.
struct LocalNames
{
    // Ids in the form rules::FmtId gives them; a numeric id must go through the same function
    // before it is looked up.
    QSet<QString> findingCodes;
    QHash<QString, QString> herbNames; // id → name
};

// Builds the lookup from aliases, where type 1 rows are findings and type 5 rows are herbs. With
// report false the checks on duplicates, pinyin and length are skipped, but decipher still reports
// to the reader's own list.
LocalNames readNames(TableReader &r, const TextCipher &cipher, bool report)
{
    LocalNames names;
    QHash<QString, QString> findingByName; // a name the finding search offers → the finding's id
    for (const auto &row : r.rows(QStringLiteral("SELECT type, id, name2, pinyin, strLen, stdTag FROM aliases"))) {
        const QString id = row.value("id");
        const QString name = decipher(cipher, row.value("name2"), r, QStringLiteral("aliases"), id);
        if (report && row.value("type") == QLatin1String("1") && !name.isEmpty()) {
            // The default is the row's own id, so a new name, or one repeated within the same
            // finding, passes. The insert below overwrites: if findings 10, 11 and 12 share a
            // name, 11 is reported against 10 and 12 against 11.
            const QString other = findingByName.value(name, id);
            if (other != id)
                r.report(QStringLiteral("aliases"), id, QStringLiteral("the name %1 also names finding %2").arg(name, other));
            findingByName.insert(name, id);
        }
        // An empty name is left out, so a column that failed to decipher is not reported again for
        // its pinyin and length.
        if (report && !name.isEmpty()) {
            if (row.value("pinyin").toUpper() != GetHZPYStr(name).toUpper())
                r.report(QStringLiteral("aliases"), id, QStringLiteral("pinyin %1 does not fit %2").arg(row.value("pinyin"), name));
            // QString::size counts UTF-16 units, so a character outside the basic plane counts as
            // two in strLen.
            if (row.value("strlen").toInt() != name.size())
                r.report(QStringLiteral("aliases"), id, QStringLiteral("strLen %1 is not the length of %2").arg(row.value("strlen"), name));
        }
        if (row.value("type") == QLatin1String("1"))
            names.findingCodes.insert(rules::FmtId(id.toInt()));
        // Other aliases of a herb lack stdTag 1 and are passed over, so they cannot replace its
        // standard name. A herb whose name did not decipher is still entered, with an empty name,
        // and its id counts as existing.
        if (row.value("type") == QLatin1String("5") && row.value("stdtag") == QLatin1String("1"))
            names.herbNames.insert(id, name);
    }
    return names;
}

// Reports each message of a check against the same row; an empty list means the check found
// nothing.
void report(TableReader &r, const QString &table, const QString &id, const QStringList &messages)
{
    for (const QString &m : messages)
        r.report(table, id, m);
}

// Every herb has its safety row with values the checker knows; the pairs and
// the safety findings name what exists.
void lintHerbSafety(TableReader &r, const LocalNames &names)
{
    const QString table = QStringLiteral("herb_safety");
    QSet<QString> withSafety;
    for (const auto &row : r.rows(QStringLiteral("SELECT herbId, formOf, maxDose, grade, pregnancy FROM herb_safety"))) {
        const QString id = row.value("herbid");
        withSafety.insert(id);
        if (!names.herbNames.contains(id))
            r.report(table, id, QStringLiteral("names no herb"));
        // "0" marks a herb that is not a form of another; any other value, an empty one included,
        // must be a known herb id.
        if (row.value("formof") != QLatin1String("0") && !names.herbNames.contains(row.value("formof")))
            r.report(table, id, QStringLiteral("is a form of %1, which is no herb").arg(row.value("formof")));
        const QString max = row.value("maxdose");
        // An empty dose means no maximum is given. Text that does not parse becomes 0 through
        // value_or and so fails the same test as zero or a negative number.
        if (!max.isEmpty() && decimal::parse(max, 3).value_or(0) <= 0)
            r.report(table, id, QStringLiteral("the maximum daily dose \"%1\" is not a positive number").arg(max));
        if (!row.value("grade").isEmpty() && !ToxicityGrades.contains(row.value("grade")))
            r.report(table, id, QStringLiteral("unknown toxicity grade \"%1\"").arg(row.value("grade")));
        if (!row.value("pregnancy").isEmpty() && !PregnancyClasses.contains(row.value("pregnancy")))
            r.report(table, id, QStringLiteral("unknown pregnancy class \"%1\"").arg(row.value("pregnancy")));
    }
    // The reverse direction, which needs withSafety complete from the loop above. QHash has no
    // fixed order, so these reports may come in a different order from run to run.
    for (auto it = names.herbNames.begin(); it != names.herbNames.end(); ++it) {
        if (!withSafety.contains(it.key()))
            r.report(table, it.key(), QStringLiteral("%1 has no safety row").arg(it.value()));
    }
    for (const auto &row : r.rows(QStringLiteral("SELECT kind, herbId, otherId FROM herb_pair"))) {
        // A pair is named by both its ids, as in "12/40"; one report covers either or both of them
        // being unknown.
        const QString id = row.value("herbid") + QLatin1Char('/') + row.value("otherid");
        if (!IncompatibilityKinds.contains(row.value("kind")))
            r.report(QStringLiteral("herb_pair"), id, QStringLiteral("unknown kind \"%1\"").arg(row.value("kind")));
        if (!names.herbNames.contains(row.value("herbid")) || !names.herbNames.contains(row.value("otherid")))
            r.report(QStringLiteral("herb_pair"), id, QStringLiteral("names no herb"));
    }
    for (const auto &row : r.rows(QStringLiteral("SELECT kind, symId FROM safety_finding"))) {
        if (!SafetyFindingKinds.contains(row.value("kind")))
            r.report(QStringLiteral("safety_finding"), row.value("symid"), QStringLiteral("unknown kind \"%1\"").arg(row.value("kind")));
        // The id is turned into a number and formatted again, so it matches findingCodes however
        // it was stored.
        if (!names.findingCodes.contains(rules::FmtId(row.value("symid").toInt())))
            r.report(QStringLiteral("safety_finding"), row.value("symid"), QStringLiteral("names no finding"));
    }
}

} // namespace

void lintLocalDb(DbConnection &local, const QString &label, const TextCipher &cipher, Problems &problems)
{
    TableReader r(local, label, problems);
    if (!r.open())
        return;
    // Comes first because every later check in this function except the acupoint one and the
    // scheme tree relies on these names.
    const LocalNames names = readNames(r, cipher, true);
    for (const QString &table : {QStringLiteral("symptom_option"), QStringLiteral("symptom_option_sub")}) {
        for (const auto &row : r.rows(QStringLiteral("SELECT symId, name2 FROM ") + table)) {
            const int symId = row.value("symid").toInt();
            // Rows with a symId of 0 or below are exempt from both tests, and their name is not
            // even deciphered. For the others a name that fails to decipher gives two reports, one
            // from decipher and one for the missing name.
            if (symId > 0 && !names.findingCodes.contains(rules::FmtId(symId)))
                r.report(table, row.value("symid"), QStringLiteral("names no finding"));
            if (symId > 0 && decipher(cipher, row.value("name2"), r, table, row.value("symid")).isEmpty())
                r.report(table, row.value("symid"), QStringLiteral("option without a name"));
        }
    }
    // Filled completely before the tree is read, since the tree's leaves are looked up in it.
    QSet<QString> opeNames;
    for (const auto &row : r.rows(QStringLiteral("SELECT Id, name2, ids FROM ope"))) {
        opeNames.insert(decipher(cipher, row.value("name2"), r, QStringLiteral("ope"), row.value("id")));
        const QString points = decipher(cipher, row.value("ids"), r, QStringLiteral("ope"), row.value("id"));
        // Entries are separated by "|" and hold exactly one comma: "12,A|13,B" passes, while "12"
        // or "12,A,B" is reported. Empty parts, such as one after a trailing "|", are skipped.
        for (const QString &entry : points.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            if (entry.split(QLatin1Char(',')).size() != 2)
                r.report(QStringLiteral("ope"), row.value("id"), QStringLiteral("acupoint entry \"%1\" is not an id and a name").arg(entry));
        }
    }
    for (const auto &row : r.rows(QStringLiteral("SELECT tree FROM tbltree WHERE tblname = 'ope'"))) {
        const QStringList lines = row.value("tree").split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // The depth is the number of tabs in the line. In the lines "A", tab "B", tab tab "C"
            // the depths are 0, 1 and 2.
            const int depth = int(lines[i].size() - QString(lines[i]).remove(QLatin1Char('\t')).size());
            // A line is a leaf when it is the last or the next one is no deeper. Above, B has C
            // below it, so only C is looked up in ope. Leaves at depth 0 or 1 are not looked up,
            // which also lets an empty last line pass.
            const bool leaf = i + 1 == lines.size() || lines[i + 1].count(QLatin1Char('\t')) <= depth;
            if (leaf && depth >= 2 && !opeNames.contains(lines[i].trimmed()))
                r.report(QStringLiteral("tbltree"), QStringLiteral("ope"), QStringLiteral("scheme \"%1\" is not in ope").arg(lines[i].trimmed()));
        }
    }
    for (const auto &row : r.rows(QStringLiteral("SELECT preid, herbIds FROM pre")))
        report(r, QStringLiteral("pre"), row.value("preid"), checkHerbList(decipher(cipher, row.value("herbids"), r, QStringLiteral("pre"), row.value("preid")), names.herbNames));
    lintHerbSafety(r, names);
}

void lintCatalog(DbConnection &central, DbConnection &local, const QString &label, const TextCipher &cipher, Problems &problems)
{
    // Takes what the local reader reports, so that the catalogue's results do not repeat problems
    // lintLocalDb already records. Declared before localReader, which keeps a reference to it.
    Problems ignored;
    TableReader localReader(local, label, ignored);
    TableReader r(central, label, problems);
    if (!localReader.open() || !r.open())
        return;
    const LocalNames names = readNames(localReader, cipher, false);
    // OR is an SQL keyword and needs the brackets; the column is then read under the key "or".
    for (const auto &row : r.rows(QStringLiteral("SELECT ID, [OR], Weight, SymIdStr, DifferentialDiagnosisIdStr, CardinalSymptomIdStr, "
                                                 "SymModIdStr, DecWeightSymIdStr, MatchModFlag FROM ai_tcm.syn"))) {
        const QString id = row.value("id");
        const QString table = QStringLiteral("ai_tcm.syn");
        // The finding string, its OR digits and its weights are passed together, as are the match
        // flags and SymModIdStr below; these columns have to be changed in step.
        report(r, table, id, checkMainString(row.value("symidstr"), row.value("or"), row.value("weight"), names.findingCodes));
        report(r, table, id, checkChiefGroups(row.value("cardinalsymptomidstr"), names.findingCodes));
        report(r, table, id, checkScoringGroups(row.value("symmodidstr"), rules::AlternativeGroups, true, names.findingCodes));
        report(r, table, id, checkMatchFlags(row.value("matchmodflag"), row.value("symmodidstr")));
        report(r, table, id, checkScoringGroups(row.value("decweightsymidstr"), rules::AlternativeGroups, true, names.findingCodes));
        report(r, table, id, checkScoringGroups(row.value("differentialdiagnosisidstr"), rules::AlternativeGroups, true, names.findingCodes));
    }
    // herbIds is enciphered here, as in the local pre table, while the herIds columns of the two
    // tables below are read as plain text.
    for (const auto &row : r.rows(QStringLiteral("SELECT preid, herbIds FROM ai_tcm.pre")))
        report(r, QStringLiteral("ai_tcm.pre"), row.value("preid"),
               checkHerbList(decipher(cipher, row.value("herbids"), r, QStringLiteral("ai_tcm.pre"), row.value("preid")), names.herbNames));
    for (const auto &row : r.rows(QStringLiteral("SELECT synId, herIds FROM ai_tcm.pre_adjust"))) {
        // An adjustment may leave its herb list empty. In pre_herb_grp only herIdsSub may be left
        // out this way; herIds goes to checkHerbList even when empty.
        if (!row.value("herids").isEmpty())
            report(r, QStringLiteral("ai_tcm.pre_adjust"), row.value("synid"), checkHerbList(row.value("herids"), names.herbNames));
    }
    for (const auto &row : r.rows(QStringLiteral("SELECT id, herIds, herIdsSub, ids, idsNum FROM ai_tcm.pre_herb_grp"))) {
        const QString id = row.value("id");
        const QString table = QStringLiteral("ai_tcm.pre_herb_grp");
        report(r, table, id, checkHerbList(row.value("herids"), names.herbNames));
        if (!row.value("heridssub").isEmpty())
            report(r, table, id, checkHerbList(row.value("heridssub"), names.herbNames));
        // Group ids and the counts in idsNum are checked as one rule, against finding codes rather
        // than herbs.
        report(r, table, id, checkGroupRule(row.value("ids"), row.value("idsnum"), names.findingCodes));
    }
}

} // namespace kb
