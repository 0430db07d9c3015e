/*
 * Exercises the path from entered findings to scored syndromes and the formula groups offered for
 * them. Findings are looked up in an alias list, filed by kind, turned into five-digit codes and
 * scored against a syndrome table, while formula groups are read from a small database and
 * filtered by rules over the same codes. The helpers at the top build the inputs and flatten
 * results into short strings, so one comparison covers content, order and count. Several tests sit
 * exactly on a limit, so a changed comparison operator shows up as a failing row.
 */
#include "data/ResultSet.h"
#include "engine/AliasList.h"
#include "engine/Analysis.h"
#include "engine/FormulaGroups.h"
#include "engine/SyndromeTable.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace analysis;

namespace {

// One row to insert. Only type, ids and idsNum have to be given; the defaults supply two complete
// herb entries, so tests about selection need not mention herbs.
struct GroupRow
{
    int type;
    QString ids;
    QString idsNum;
    QString herIds = QStringLiteral("1,桂枝,9,g|2,白芍,9,g");
    QString herIdsSub;
    QString preGrpNum = QStringLiteral("0");
};

// A plain SQLite file holding the formula groups of finding 7, read the way the program reads them.
class GroupFile
{
public:
    explicit GroupFile(const QList<GroupRow> &rows)
    {
        // The connection name comes from the object's address, so two GroupFile objects alive
        // together do not share a connection. Both db and q are local to the constructor and are
        // gone before the destructor removes the connection, which Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("groups.db")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE pre_herb_grp (id integer, symId integer, type integer, syn text, pre text,"
                              " preSub text, herIds text, herIdsSub text, ids text, idsNum text, PreGrpNum text,"
                              " author text, acuIds text, acuUseway text, symLen integer)"));
        // Ids count up from 100 in the order of the list, and expected results refer to them. The
        // first row given is always 100.
        int id = 100;
        for (const GroupRow &r : rows) {
            q.prepare(QStringLiteral("INSERT INTO pre_herb_grp VALUES (?,7,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
            // The values follow the column order of the table, except that symId is fixed at 7 in
            // the statement to match the finding queried below. The last value, symLen, falls as
            // the id rises: 900 for row 100, 899 for row 101.
            for (const QVariant &v : QVariantList{id, r.type, QStringLiteral("证%1").arg(id), QStringLiteral("桂枝汤（伤寒论）"),
                                                  QStringLiteral("芍药甘草汤"), r.herIds, r.herIdsSub, r.ids, r.idsNum,
                                                  r.preGrpNum, QStringLiteral("张"), QStringLiteral("3,合谷"),
                                                  QStringLiteral("针"), 1000 - id})
                q.addBindValue(v);
            q.exec();
            ++id;
        }
        const Sql sql = herbGroupStatement(QStringLiteral("pre_herb_grp"), 7);
        q.prepare(sql.text);
        for (const QVariant &v : sql.params)
            q.addBindValue(v);
        q.exec();
        // The tests read the rows after this query has been destroyed, so they have to be taken
        // over here.
        m_rows = ResultSet::fromQuery(q);
    }
    // This body runs before the members are destroyed, so the connection is closed before the
    // temporary folder holding its file is deleted.
    ~GroupFile() { QSqlDatabase::removeDatabase(m_name); }
    ResultSet &rows() { return m_rows; }

private:
    QTemporaryDir m_dir;
    QString m_name = QStringLiteral("groups%1").arg(quintptr(this));
    ResultSet m_rows;
};

// Writes each group as tag:id in the order it was delivered, for example "2:101 2:102", so order
// and count are compared together.
QString shown(const QList<HerbGroup> &groups)
{
    QStringList out;
    for (const HerbGroup &g : groups)
        out << QStringLiteral("%1:%2").arg(g.tag).arg(g.id);
    return out.join(u' ');
}

// The label has a space after the name, as in "名7 说明", which gives name shortening something to
// cut. The gender is fixed at 3, and childTag keeps its default.
Finding finding(const QString &classId, const QString &id, const QString &ids = {}, bool primary = false)
{
    return {classId, id, ids, QStringLiteral("3"), QStringLiteral("名%1 说明").arg(id), primary};
}

// "class|id|ids|gender|label|primary|childTag".
QString fields(const Finding &f)
{
    return QStringList{f.classId, f.id, f.ids, f.gender, f.label, f.primary ? "1" : "0", f.childTag}.join(u'|');
}

// "slot fields" per filed finding.
QString filed(const Findings &f)
{
    // The kind in front of each entry shows which list a finding was filed in. Because all five
    // lists are walked, a finding filed twice or in the wrong list changes the text, and empty
    // lists give an empty string.
    const QList<QPair<QString, const QList<Finding> *>> kinds = {
            {"diseases", &f.diseases}, {"symptoms", &f.symptoms}, {"tongue", &f.tongue},
            {"pulse", &f.pulse},       {"diagnoses", &f.diagnoses}};
    QStringList out;
    for (const auto &[kind, findings] : kinds) {
        for (const Finding &x : *findings)
            out << kind + u' ' + fields(x);
    }
    return out.join(QStringLiteral("; "));
}

// All syndromes built here share one SymIdStr, so they differ only in id, name, weight and
// cardinal rule unless a test sets more. An empty cardinal leaves that rule out.
TDisease syndrome(int id, const QString &weight, const QString &cardinal = {})
{
    TDisease d;
    d.Id = id;
    d.Name = QStringLiteral("证候%1").arg(id);
    d.ORValue = QStringLiteral("1");
    d.Weight = weight;
    d.SymIdStr = QStringLiteral("1100000001");
    d.CardinalSymptom = cardinal;
    d.Dep1 = QStringLiteral("1");
    return d;
}

} // namespace

class TestAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chkIds_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("idsNum");
        QTest::addColumn<QString>("symIds");
        QTest::addColumn<bool>("passes");
        // Commas separate the groups, and a dash separates the ids inside parentheses. The numbers
        // in idsNum belong to the groups by position and say how many ids of each must be present.
        const QString rule = QStringLiteral("(00012-00034),00056");
        QTest::newRow("parenthesised group, both met") << rule << "1,1" << "00034,00056,01294" << true;
        // The first group has two hits where one is enough, but these do not make up for 00056,
        // which is absent.
        QTest::newRow("second group unmet") << rule << "1,1" << "00012,00034,01294" << false;
        // Only 00034 of the first group is present, so 1 of the 2 needed is met.
        QTest::newRow("two of a group needed") << rule << "2,1" << "00034,00056" << false;
        QTest::newRow("empty rule passes") << "" << "5" << "" << true;
        QTest::newRow("a group without a number needs none") << rule << "1" << "00012" << true;
        // The second number has no group to count in, so it finds 0 where 1 is needed. With a
        // number of 0, as in the next row, the same comparison holds.
        QTest::newRow("a number without a group fails") << "00012" << "1,1" << "00012" << false;
        QTest::newRow("a number without a group of 0 passes") << "00012" << "1,0" << "00012" << true;
    }

    void chkIds()
    {
        QFETCH(QString, ids);
        QFETCH(QString, idsNum);
        QFETCH(QString, symIds);
        QFETCH(bool, passes);
        const Result<bool> checked = ChkIds(ids, idsNum, symIds);
        // A Result can hold an error instead of a value, so it is checked before it is
        // dereferenced; a rule that is not met is a valid false, not an error.
        QVERIFY(checked);
        QCOMPARE(*checked, passes);
    }

    // A required number that cannot be read is reported as an error that quotes it, so bad data is
    // not mistaken for an unmet rule.
    void chkIdsRejectsANonNumber()
    {
        const Result<bool> checked = ChkIds(QStringLiteral("00012"), QStringLiteral("x"), QStringLiteral("00012"));
        QVERIFY(!checked);
        QVERIFY(checked.error().contains(u'x'));
    }

    void cutName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cut");
        QTest::newRow("full-width parenthesis") << "桂枝汤（伤寒论）" << "桂枝汤";
        QTest::newRow("ASCII parenthesis") << "麻黄汤(加减)" << "麻黄汤";
        // The full-width parenthesis takes precedence even when an ASCII one stands earlier in the
        // name.
        QTest::newRow("full-width first") << "甲(乙)（丙）" << "甲(乙)";
        QTest::newRow("none") << "小柴胡汤" << "小柴胡汤";
    }

    void cutName()
    {
        QFETCH(QString, name);
        QFETCH(QString, cut);
        QCOMPARE(CutName(name), cut);
    }

    // Type 8 is shown as tag 1, at most one group; type 9 as tag 2, at most three; type 10 as tag
    // 3, at most two.
    void groupsShownPerType_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QString>("expected");
        // Row ids start at 101 after a type 8 row (id 100) whose rule fails.
        QTest::newRow("one of two type 8") << QList{8, 8} << "1:101";
        QTest::newRow("three of four type 9") << QList{9, 9, 9, 9} << "2:101 2:102 2:103";
        QTest::newRow("two of three type 10") << QList{10, 10, 10} << "3:101 3:102";
        // The rows get ids 101 to 105. Row 104 has type 7 and gives no group, and row 105 is a
        // second type 8, beyond the limit of one.
        QTest::newRow("mixed, best first") << QList{10, 9, 8, 7, 8} << "3:101 2:102 1:103";
    }

    void groupsShownPerType()
    {
        QFETCH(QList<int>, types);
        QFETCH(QString, expected);
        QList<GroupRow> rows;
        for (int t : types)
            rows << GroupRow{t, QStringLiteral("00012"), QStringLiteral("1")};
        // Put in front so that it takes id 100. It is of type 8, so if a failing row used up the
        // single place of that type, row 101 would be missing from the results.
        rows.prepend(GroupRow{8, QStringLiteral("00099"), QStringLiteral("1")}); // its rule fails
        GroupFile file(rows);
        QList<HerbGroup> groups;
        // Groups arrive through the callback one at a time; the return value only tells whether
        // the selection went through.
        QVERIFY(selectHerbGroups(file.rows(), QStringLiteral("00012,01294"), [&](const HerbGroup &g) { groups << g; }));
        QCOMPARE(shown(groups), expected);
    }

    void groupFields()
    {
        // The empty ids let both rows pass without any codes. The first row has an herb entry
        // without an id in the middle, and the second has sub-formula herbs that its type does not
        // show.
        GroupFile file({GroupRow{8, {}, {}, QStringLiteral("1,桂枝,9,g|,生姜,3,片|2,白芍,9,g"), {}, QStringLiteral("1")},
                        GroupRow{10, {}, {}, QStringLiteral("5,甘草,6,g"), QStringLiteral("1,桂枝,9,g")}});
        QList<HerbGroup> groups;
        QVERIFY(selectHerbGroups(file.rows(), {}, [&](const HerbGroup &g) { groups << g; }));
        QCOMPARE(groups.size(), 2);
        const HerbGroup &g = groups[0];
        // The count is taken after the entry without an id has been dropped, so three entries give
        // 2, and the source in parentheses is cut from the name.
        QCOMPARE(g.PreName, QStringLiteral("桂枝汤 2味"));
        QCOMPARE(g.herIds, QStringLiteral("1,桂枝,9,g|2,白芍,9,g"));
        // An empty herb list still yields a name, with a count of 0 and, unlike the main name, no
        // space before it.
        QCOMPARE(g.PreSubName, QStringLiteral("芍药甘草汤0味"));
        QCOMPARE(g.herIdsSub, QString());
        QCOMPARE(g.Hint, QStringLiteral("推荐"));
        QCOMPARE(g.PreGrpId, 100);
        QCOMPARE(g.synName + g.author + g.acuIds + g.acuUseway, QStringLiteral("证100张3,合谷针"));
        QCOMPARE(g.PreId, QStringLiteral("0"));
        const HerbGroup &main = groups[1];
        QCOMPARE(main.PreName, QStringLiteral("桂枝汤 1味"));
        QCOMPARE(main.herIds, QStringLiteral("5,甘草,6,g"));
        // Joining the fields checks in one step that all four are empty, although the row itself
        // has a sub-formula, its herbs and acupoints.
        QCOMPARE(main.PreSubName + main.herIdsSub + main.acuIds + main.Hint, QString());
        // For type 10 the group id stays 0 instead of taking the row's id, 101.
        QCOMPARE(main.PreGrpId, 0);
    }

    // An herb entry needs four fields. One with three stops the selection with an error quoting
    // the entry, and the callback has not been called for that row.
    void shortHerbEntryIsADataError()
    {
        GroupFile file({GroupRow{9, {}, {}, QStringLiteral("1,桂枝,9")}});
        int shownCount = 0;
        const Result<void> selected = selectHerbGroups(file.rows(), {}, [&](const HerbGroup &) { ++shownCount; });
        QVERIFY(!selected);
        QVERIFY(selected.error().contains(QStringLiteral("1,桂枝,9")));
        QCOMPARE(shownCount, 0);
    }

    // Rows on both sides of each limit fix the bands: up to 5 gives 01292, 6 to 13 gives 01293, 14
    // to 44 gives 01084, 45 to 59 gives 00990, and 60 and above gives 00997.
    void ageCode_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("code");
        QTest::newRow("59") << "59" << "00990";
        QTest::newRow("59岁") << "59岁" << "00990";
        QTest::newRow("60") << "60" << "00997";
        QTest::newRow("empty") << "" << "01292";
        // Only digits at the very start count, so the 30 here is not seen and the age falls into
        // the same band as an empty one.
        QTest::newRow("no leading digit") << "约30" << "01292";
        QTest::newRow("5") << "5" << "01292";
        // Reading stops at the first character that is no digit, so this is 6 and the months play
        // no part.
        QTest::newRow("6") << "6岁3个月" << "01293";
        QTest::newRow("13") << "13" << "01293";
        QTest::newRow("14") << "14" << "01084";
        QTest::newRow("44") << "44" << "01084";
        QTest::newRow("45") << "45" << "00990";
        // The number does not fit in a 32-bit int, yet it must land in the oldest band and not
        // wrap round or read as 0.
        QTest::newRow("huge") << "123456789012345" << "00997";
    }

    void ageCode()
    {
        QFETCH(QString, age);
        QFETCH(QString, code);
        QCOMPARE(getAgeCode(age), code);
    }

    // An empty gender is treated like 女, both for the code and for the departments. Both lists
    // have 30 entries, with 15 only for men and 3 only for women.
    void genderChoosesCodeAndDepartments()
    {
        QCOMPARE(genderCode(QStringLiteral("男")), QStringLiteral("01294"));
        QCOMPARE(genderCode(QString()), QStringLiteral("01295"));
        const QStringList men = departmentList(QStringLiteral("男")).split(u',');
        const QStringList women = departmentList(QStringLiteral("女")).split(u',');
        QCOMPARE(departmentList(QString()), departmentList(QStringLiteral("女")));
        QVERIFY(men.contains(QStringLiteral("15")) && !men.contains(QStringLiteral("3")));
        QVERIFY(women.contains(QStringLiteral("3")) && !women.contains(QStringLiteral("15")));
        QCOMPARE(men.size(), 30);
        QCOMPARE(women.size(), 30);
    }

    void codeList()
    {
        Findings f;
        f.diseases << finding("8", "900");
        // An ids value of "0" means no other ids, so 7 gives its own code. Finding 8 gives 00012
        // and 00345 in place of its own code, and finding 12 then repeats 00012, which is listed
        // once.
        f.symptoms << finding("1", "7", "0") << finding("1", "8", "12,345") << finding("0", "12");
        f.tongue << finding("5", "500");
        f.pulse << finding("6", "600", "");
        // Diagnoses are results and not evidence, so 77 must not show up among the codes.
        f.diagnoses << finding("9", "77");
        QCOMPARE(GetCodeList(f), (QStringList{"00900", "00007", "00012", "00345", "00500", "00600"}));
    }

    void enteringAFinding_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QString>("expected");
        // The first alias of id 7 is 头疼, but 头痛 has stdTag 1 and wins over the order of the list.
        QTest::newRow("symptom by its standard name") << "7" << "" << true << "symptoms 1|7||3|头痛|1|1";
        QTest::newRow("symptom standing for other ids") << "9" << "" << false << "symptoms 0|9|12,345|2|腹痛|0|0";
        // Neither alias of id 4 has stdTag 1, so the one appended first supplies the name.
        QTest::newRow("without a standard name: its first name") << "4" << "" << false << "symptoms 11|4||3|口苦|0|0";
        QTest::newRow("tongue") << "5" << "" << false << "tongue 5|5||3|舌红|0|0";
        QTest::newRow("pulse") << "6" << "" << false << "pulse 6|6||3|脉浮|0|0";
        QTest::newRow("disease") << "8" << "" << true << "diseases 8|8||3|感冒|1|0";
        // Ids are unique only within a kind: 7 is a symptom, a TCM diagnosis and a syndrome. The
        // type id chooses among them, with 9 looking at aliases of types 8 and 10 at those of
        // types 2, and it also becomes the class of the finding.
        QTest::newRow("TCM diagnosis sharing a finding's id") << "7" << "9" << false << "diagnoses 9|7||3|头风|0|0";
        QTest::newRow("syndrome sharing a finding's id") << "7" << "10" << false << "diagnoses 10|7||3|风寒证|0|0";
        QTest::newRow("unknown id") << "99" << "" << false << "finding 99 is not in the knowledge file";
        QTest::newRow("a point is no finding") << "3" << "" << false << "finding 3 is not in the knowledge file";
        // The id exists, but only as an alias of types 1, so the lookup for a diagnosis must fail
        // instead of falling back to it.
        QTest::newRow("a tongue finding is no diagnosis")
                << "5" << "9" << false << "TCM diagnosis 5 is not in the knowledge file";
    }

    void enteringAFinding()
    {
        QFETCH(QString, id);
        QFETCH(QString, typeId);
        QFETCH(bool, primary);
        QFETCH(QString, expected);
        // Diagnoses and syndromes take their class from what is entered, not from their alias.
        AliasList aliases;
        aliases.append(TAliease{.id = "7", .types = "1", .classId = "1", .name = "头疼", .gender = "3", .stdTag = "0"});
        aliases.append(TAliease{.id = "7", .types = "1", .classId = "1", .name = "头痛", .gender = "3", .stdTag = "1",
                                .childTag = "1"});
        aliases.append(TAliease{.id = "7", .types = "8", .name = "头风", .gender = "3", .stdTag = "1"});
        aliases.append(TAliease{.id = "7", .types = "2", .name = "风寒证", .gender = "3", .stdTag = "1"});
        aliases.append(TAliease{.id = "9", .types = "1", .classId = "0", .name = "腹痛", .gender = "2",
                                .ids = "12,345", .stdTag = "1"});
        aliases.append(TAliease{.id = "4", .types = "1", .classId = "11", .name = "口苦", .gender = "3", .stdTag = "0"});
        aliases.append(TAliease{.id = "4", .types = "1", .classId = "11", .name = "嘴苦", .gender = "3", .stdTag = "0"});
        aliases.append(TAliease{.id = "5", .types = "1", .classId = "5", .name = "舌红", .gender = "3", .stdTag = "1"});
        aliases.append(TAliease{.id = "6", .types = "1", .classId = "6", .name = "脉浮", .gender = "3", .stdTag = "1"});
        aliases.append(TAliease{.id = "8", .types = "1", .classId = "8", .name = "感冒", .gender = "3", .stdTag = "1"});
        aliases.append(TAliease{.id = "3", .types = "4", .name = "合谷", .gender = "3", .stdTag = "1"});

        Findings findings;
        const Result<Finding> entered = analysis::enterFinding(findings, aliases, id, typeId, primary);
        // On failure the filed findings are appended to the message, so the comparison also proves
        // that nothing was filed.
        QCOMPARE(entered ? filed(findings) : entered.error() + filed(findings), expected);
        if (entered)
            QVERIFY(expected.endsWith(fields(*entered)));
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        // The label is trimmed before it is cut. Otherwise the leading space would be the first
        // one found and the name would be empty.
        QTest::newRow("space") << " 风寒感冒 [证] " << "风寒感冒";
        QTest::newRow("comma") << "头痛，发热" << "头痛";
        QTest::newRow("plain") << "咳嗽" << "咳嗽";
    }

    void shortNames()
    {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QCOMPARE(GetName(label), name);
    }

    void findingsStringWritesAndReads()
    {
        Findings f;
        f.symptoms << finding("1", "7") << finding("11", "8", {}, true);
        f.tongue << finding("5", "500");
        // The two labels cover both ways of shortening a name, at a space and at a full-width
        // comma.
        f.diagnoses << Finding{"9", "77", {}, "3", "头风 说明", false} << Finding{"10", "78", {}, "3", "风寒证，x", false};
        QString primaryId;
        QString syn;
        // The findings string is the return value; the primary id and the joined diagnosis names
        // come back through the two reference arguments.
        const QString symIds = GetMed(f, primaryId, syn);
        // Each part holds class, id, gender and primary flag. Symptom classes 1 and 11 are both
        // written as 0, so the exact class cannot be recovered from the string.
        QCOMPARE(symIds, QStringLiteral("0,7,3,0|0,8,3,1|5,500,3,0|9,77,3,0|10,78,3,0"));
        QCOMPARE(primaryId, QStringLiteral("8"));
        QCOMPARE(syn, QStringLiteral("头风，风寒证"));
        QCOMPARE(GetMed_1(f), syn);

        AliasList aliases;
        aliases.append(TAliease{.id = "8", .types = "1", .name = "咳嗽", .stdTag = "1"});
        aliases.append(TAliease{.id = "78", .types = "2", .name = "风寒证 [表证]", .stdTag = "1"});
        // Seven parts go in and six come back, because the part of class 3 is dropped. The last
        // part starts with a space, which must not keep it from being read.
        const QList<StoredFinding> back = GetSymBySymIds(symIds + QStringLiteral("|3,9,3,0| 8,9,1,1"), aliases);
        QCOMPARE(back.size(), 6);
        QCOMPARE(back[1].kind, StoredFinding::Symptom);
        QCOMPARE(back[1].id, 8);
        QVERIFY(back[1].primary);
        QCOMPARE(back[1].name, QStringLiteral("咳嗽"));
        QCOMPARE(back[2].kind, StoredFinding::Tongue);
        QCOMPARE(back[4].kind, StoredFinding::Diagnosis);
        // The alias name is shortened on reading too, so the bracketed part is gone.
        QCOMPARE(back[4].name, QStringLiteral("风寒证"));
        QCOMPARE(back[5].kind, StoredFinding::Disease);
        // The stored flag of this part is 1, yet a disease is not read back as primary.
        QVERIFY(!back[5].primary);
        QCOMPARE(back[5].gender, QStringLiteral("1"));
    }

    // Once the best score reaches 100, only syndromes above 30 are kept; below that, all are. With
    // the bonus, 79 becomes 100 and 78 becomes 99, which puts one row on each side of the limit.
    void analysisShowsCandidates_data()
    {
        // The best syndrome scores its rate and a bonus of 21.
        QTest::addColumn<QString>("bestRate");
        QTest::addColumn<QString>("secondRate");
        QTest::addColumn<QString>("thirdRate");
        QTest::addColumn<QString>("shownIds");
        QTest::newRow("best 120: only those above 30") << "99" << "40" << "25" << "1 2";
        QTest::newRow("best 90: all") << "69" << "40" << "25" << "1 2 3";
        QTest::newRow("best exactly 100: only those above 30") << "79" << "40" << "25" << "1 2";
        QTest::newRow("best 99: all") << "78" << "40" << "25" << "1 2 3";
        QTest::newRow("after a best of 100: 31 shown, 30 not") << "79" << "31" << "30" << "1 2";
    }

    void analysisShowsCandidates()
    {
        QFETCH(QString, bestRate);
        QFETCH(QString, secondRate);
        QFETCH(QString, thirdRate);
        QFETCH(QString, shownIds);
        TDisease best = syndrome(1, bestRate);
        // Finding 2 is entered below, so this earns the bonus of 21 and only the best syndrome
        // gets it.
        best.SymModIdStr = QStringLiteral("02100002");
        SyndromeTable table;
        table.assign({best, syndrome(2, secondRate), syndrome(3, thirdRate)});
        Findings f;
        f.symptoms << finding("1", "1") << finding("1", "2");
        const AnalysisResult r = Ai(f, {}, QStringLiteral("男"), QStringLiteral("30岁"), table, nullptr);
        QVERIFY(r.ran && r.ok());
        // The codes of the findings come first, followed by those for gender and age: 01294 for 男
        // and 01084 for 30.
        QCOMPARE(r.SymIds, QStringLiteral("00001,00002,01294,01084"));
        QStringList ids;
        for (const TIll &ill : r.syndromes)
            ids << QString::number(ill.Id);
        QCOMPARE(ids.join(u' '), shownIds);
    }

    void analysisNeedsTwoCodesOrAPrimaryFinding()
    {
        SyndromeTable table;
        table.assign({syndrome(1, "40", QStringLiteral("11000001")), syndrome(2, "50")});
        Findings f;
        f.symptoms << finding("1", "1");
        // Gender and age do not count towards the two codes. Even when empty they add a code each,
        // as the next run shows, but one finding alone is still too little.
        QVERIFY(!Ai(f, {}, {}, {}, table, nullptr).ran);

        // The primary finding is the chief finding as its code: the cardinal rule naming 00001 keeps syndrome 1.
        f.symptoms[0].primary = true;
        AnalysisResult r = Ai(f, QStringLiteral("1"), {}, {}, table, nullptr);
        QVERIFY(r.ran);
        QCOMPARE(r.codes, (QStringList{"00001", "01295", "01292"}));
        // Syndrome 2 has the higher weight, 50 against 40, but has no cardinal rule that matches
        // the chief finding, so it is left out.
        QCOMPARE(r.syndromes.size(), 1);
        QCOMPARE(r.syndromes[0].Id, 1);
        QVERIFY(!r.withoutChief);

        // No syndrome agrees with the chief finding: the run repeats without it and shows all it finds,
        // also below 30 after a best of 100 or more.
        TDisease strong = syndrome(1, "99");
        // An empty gender adds the code 01295, so this bonus applies without a second finding and
        // lifts 99 to 120.
        strong.SymModIdStr = QStringLiteral("02101295");
        table.assign({strong, syndrome(2, "25")});
        r = Ai(f, QStringLiteral("1"), {}, {}, table, nullptr);
        QVERIFY(r.withoutChief);
        // After the same best of 120, an ordinary run would hide the syndrome at 25. The repeat
        // without the chief finding skips that cut.
        QCOMPARE(r.syndromes.size(), 2);
        QCOMPARE(r.syndromes[0].SymWeight, 120);
        QCOMPARE(r.syndromes[1].SymWeight, 25);
    }

    // Explanations are requested through the last argument, which the other tests leave at its
    // default. The terms must come in a fixed order and add up to the score shown, so a new
    // scoring step also needs its own term.
    void analysisExplainsWhenAsked()
    {
        SyndromeTable table;
        table.assign({syndrome(1, "40", QStringLiteral("11000001")), syndrome(2, "50")});
        Findings f;
        f.symptoms << finding("1", "1", {}, true);
        const AnalysisResult r = Ai(f, QStringLiteral("1"), {}, {}, table, nullptr, Explanations::Include);
        QCOMPARE(r.syndromes.size(), 1);
        const ScoreExplanation &why = r.syndromes[0].explanation;
        QStringList kinds;
        for (const ScoreTerm &term : why.terms)
            kinds << ScoreTerm::kindName(term.kind);
        QCOMPARE(kinds, (QStringList{"chiefComplaint", "chiefBonus", "group", "cardinal"}));
        QCOMPARE(why.terms[0].codes, QStringList{"00001"}); // the primary finding as its code
        QCOMPARE(why.total(), r.syndromes[0].SymWeight);
    }

    // One unreadable rule ends the whole run: syndrome 1 is well formed, yet it is not returned
    // either. The message names both the syndrome and the field, so the bad entry can be found in
    // the data.
    void analysisEndsOnMalformedRules()
    {
        TDisease bad = syndrome(9, "40");
        bad.DecWeightSymIdStr = QStringLiteral("x0100001");
        SyndromeTable table;
        table.assign({syndrome(1, "40"), bad});
        Findings f;
        f.symptoms << finding("1", "1") << finding("1", "2");
        const AnalysisResult r = Ai(f, {}, {}, {}, table, nullptr);
        QVERIFY(r.error.contains(QStringLiteral("证候 9")) && r.error.contains(QStringLiteral("DecWeightSymIdStr")));
        QVERIFY(r.syndromes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
