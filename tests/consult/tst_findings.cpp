/*
 * Tests the findings model on its own, with no window and no knowledge base: findings are made by
 * hand, then added, toggled, removed or loaded, and the returned outcome, the content of the areas
 * and the changed signal are compared. The class of a finding decides its area; within the
 * diagnosis area the class also tells equal numbers apart. Every test starts with a fresh model,
 * but its steps build on one another, so their order matters. Whether a finding may be primary is
 * decided by a callback that the test installs before adding.
 */
#include "consult/FindingsModel.h"

#include <QSignalSpy>
#include <QTest>

using analysis::Area;

namespace {

// Class and id carry the meaning in these tests. The label is only derived from the id, and fields
// not set here keep their defaults.
analysis::Finding finding(const QString &classId, const QString &id, bool primary = false)
{
    analysis::Finding f;
    f.classId = classId;
    f.id = id;
    f.gender = QStringLiteral("3");
    f.label = QStringLiteral("名") + id;
    f.primary = primary;
    return f;
}

// The ids come in the order the area holds them, which is what the removal test compares.
QStringList ids(const FindingsModel &model, Area area)
{
    QStringList out;
    for (const analysis::Finding &f : model.area(area))
        out << f.id;
    return out;
}

// Findings with an even id may be the primary finding.
void evenIdsMayLead(FindingsModel &model)
{
    // The rule is asked of the finding itself, so it holds for added and toggled findings alike.
    // An id that is not a number converts to 0 and would count as even.
    model.setPrimaryCapable([](const analysis::Finding &f) { return f.id.toInt() % 2 == 0; });
}

} // namespace

// The rules every path of entry shares: area limits, duplicates, exclusions and
// the single primary finding.
class TestFindings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void areasAreLimited_data()
    {
        QTest::addColumn<QString>("classId");
        QTest::addColumn<int>("limit");
        QTest::addColumn<Area>("area");
        // Classes 0 and 11 share the symptom area, so both rows expect the same limit of 30.
        QTest::newRow("symptoms, class 0") << "0" << 30 << Area::Symptom;
        QTest::newRow("symptoms, class 11") << "11" << 30 << Area::Symptom;
        QTest::newRow("tongue") << "5" << 20 << Area::Tongue;
        QTest::newRow("pulse") << "6" << 10 << Area::Pulse;
        QTest::newRow("diseases") << "8" << 6 << Area::Disease;
        QTest::newRow("syndromes") << "10" << 5 << Area::Diagnosis;
    }
    void areasAreLimited()
    {
        QFETCH(QString, classId);
        QFETCH(int, limit);
        QFETCH(Area, area);
        FindingsModel model;
        // The spy counts accepted changes only: the refused add must not emit, which leaves
        // exactly one signal for each finding up to the limit.
        QSignalSpy changes(&model, &FindingsModel::changed);
        for (int i = 1; i <= limit; ++i)
            QCOMPARE(model.add(finding(classId, QString::number(i))), FindingsModel::AddOutcome::Added);
        QVERIFY(model.isFull(area));
        QCOMPARE(model.add(finding(classId, QStringLiteral("999"))), FindingsModel::AddOutcome::Full);
        QCOMPARE(changes.size(), limit);

        // A stored visit cannot overfill an area either.
        QList<analysis::Finding> stored;
        // Three more than fit are offered: for diseases 9 are loaded and 6 remain. The load
        // reports itself once with Loaded, not once per finding, hence limit + 1 signals in all.
        for (int i = 1; i <= limit + 3; ++i)
            stored << finding(classId, QString::number(i));
        model.load(stored);
        QCOMPARE(model.area(area).size(), limit);
        QCOMPARE(changes.size(), limit + 1);
        QCOMPARE(changes.last().at(0).value<FindingsModel::Change>(), FindingsModel::Change::Loaded);
    }

    void duplicatesAndExclusions()
    {
        FindingsModel model;
        QCOMPARE(model.add(finding("1", "12")), FindingsModel::AddOutcome::Added);
        // The same finding again, whichever symptom class it comes with.
        QCOMPARE(model.add(finding("0", "12")), FindingsModel::AddOutcome::AlreadyEntered);
        // A TCM diagnosis and a syndrome with the same number are different things.
        QCOMPARE(model.add(finding("9", "5")), FindingsModel::AddOutcome::Added);
        // Classes 9 and 10 both belong to the diagnosis area, so the duplicate check there needs
        // the class as well as the number; symptom classes are not told apart.
        QCOMPARE(model.add(finding("10", "5")), FindingsModel::AddOutcome::Added);
        QCOMPARE(model.add(finding("10", "5")), FindingsModel::AddOutcome::AlreadyEntered);
        QVERIFY(model.contains(Area::Diagnosis, "5", "9"));
        // Exclusions compare codes: "00012" and "12" name the same finding.
        QCOMPARE(model.add(finding("1", "30"), "7,00012"), FindingsModel::AddOutcome::Excluded);
        // The second argument lists the ids that the new finding excludes, separated by commas.
        // One of them being entered is enough: in the list above 7 is not, but 12 is.
        QCOMPARE(model.add(finding("1", "31"), "12"), FindingsModel::AddOutcome::Excluded);
        // Diseases and diagnoses are not compared.
        QCOMPARE(model.add(finding("8", "40")), FindingsModel::AddOutcome::Added);
        // Both 40 and 5 are entered at this point, but as a disease and as diagnoses, so neither
        // blocks the symptom.
        QCOMPARE(model.add(finding("1", "32"), "40,5"), FindingsModel::AddOutcome::Added);
        QCOMPARE(model.add(finding("3", "50")), FindingsModel::AddOutcome::UnknownClass);
        // The codes are padded to five digits and the disease comes before the symptoms, although
        // it was entered later. The diagnoses numbered 5 are absent, and so are the refused 30, 31
        // and 50.
        QCOMPARE(model.GetSymIds(), QStringLiteral("00040,00012,00032"));
    }

    void onePrimaryFinding()
    {
        FindingsModel model;
        evenIdsMayLead(model);
        QVERIFY(model.PrimaryId().isEmpty());
        model.add(finding("1", "2", true));
        model.add(finding("1", "3", true)); // may not lead: entered as a normal finding
        model.add(finding("8", "4"));
        QCOMPARE(model.PrimaryId(), QStringLiteral("2"));

        QSignalSpy changes(&model, &FindingsModel::changed);
        // Making 4 the primary finding takes the mark from 2 in another area, in the same step and
        // with a single signal.
        QVERIFY(model.togglePrimary(Area::Disease, "4"));
        QCOMPARE(model.PrimaryId(), QStringLiteral("4"));
        QVERIFY(!model.area(Area::Symptom).first().primary);
        QVERIFY(!model.togglePrimary(Area::Symptom, "3"));
        QCOMPARE(model.PrimaryId(), QStringLiteral("4"));
        QVERIFY(model.togglePrimary(Area::Disease, "4")); // a second click ends it
        QVERIFY(model.PrimaryId().isEmpty());
        // Two signals for three calls: the refused toggle of 3 changes nothing and stays silent.
        QCOMPARE(changes.size(), 2);

        // The mark must go with its finding, whether that one is removed alone or everything is
        // cleared; otherwise PrimaryId would name a finding no longer entered.
        model.togglePrimary(Area::Symptom, "2");
        QVERIFY(model.remove(Area::Symptom, "2"));
        QVERIFY(model.PrimaryId().isEmpty());
        model.add(finding("1", "6", true));
        model.clear();
        QVERIFY(model.PrimaryId().isEmpty());
        QVERIFY(model.isEmpty());
    }

    void removalKeepsTheOrder()
    {
        FindingsModel model;
        for (const char *id : {"1", "2", "3", "4", "5"})
            model.add(finding("1", id));
        QVERIFY(model.remove(Area::Symptom, "3"));
        QCOMPARE(ids(model, Area::Symptom), QStringList({"1", "2", "4", "5"}));
        QVERIFY(!model.remove(Area::Symptom, "3"));
        // Id 1 is still entered, but as a symptom: removal looks only in the area it is given.
        QVERIFY(!model.remove(Area::Tongue, "1"));
    }

    // What the herb safety check compares taboos with: the findings, never a
    // syndrome or diagnosis whose number a taboo finding happens to share.
    void tabooFindingIds_data()
    {
        QTest::addColumn<QStringList>("entered"); // class:id
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("nothing entered") << QStringList() << QStringList();
        QTest::newRow("symptoms of every class, tongue, pulse, disease")
            << QStringList{"0:1", "1:2", "11:3", "5:4", "6:5", "8:6"} << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("syndromes and diagnoses") << QStringList{"10:7", "9:8"} << QStringList();
        QTest::newRow("mixed") << QStringList{"10:12", "1:13", "9:14", "6:15"} << QStringList{"13", "15"};
    }
    void tabooFindingIds()
    {
        QFETCH(QStringList, entered);
        QFETCH(QStringList, ids);
        FindingsModel model;
        // Each entry is split at its colon: "11:3" gives class 11 and id 3.
        for (const QString &entry : entered)
            QCOMPARE(model.add(finding(entry.section(u':', 0, 0), entry.section(u':', 1))), FindingsModel::AddOutcome::Added);
        // The ids come back without a promised order, so both sides are sorted as text before they
        // are compared.
        QStringList found = model.tabooFindingIds().values();
        found.sort();
        ids.sort();
        QCOMPARE(found, ids);
    }

    void lastCodesAreForgottenWithThePatient()
    {
        FindingsModel model;
        model.setSymIdsPre(QStringLiteral("00001,00002,01294,01084"));
        model.clear();
        QVERIFY(model.SymIdsPre().isEmpty());
        // The codes are set a second time because clear() has just emptied them; without this the
        // check after load() would prove nothing.
        model.setSymIdsPre(QStringLiteral("00001,00002,01294,01084"));
        model.load({finding("5", "7")});
        QVERIFY(model.SymIdsPre().isEmpty());
        QCOMPARE(ids(model, Area::Tongue), QStringList{"7"});
    }
};

// The model needs no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestFindings)
#include "tst_findings.moc"
