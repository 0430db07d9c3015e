/*
 * Runs the cytool program as a child process and checks its exit code, standard output and error
 * output. initTestCase writes SQLite files into a temporary directory once: syn.db with valid
 * rules, bad.db with an unreadable one and cy.db with encrypted names. The later slots pass those
 * paths on the command line and parse the JSON or text that comes back. Each cytool() call
 * replaces the stored output and errors, so they must be examined before the next call.
 */
#include "data/AppSettings.h"
#include "data/TextCipher.h"
#include "support/ProgramRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// cytool score, chkids and analyze on knowledge files made here.
class TestEngineTool : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents when the test object goes, so the database files last for the
    // whole run and no longer.
    QTemporaryDir m_dir;
    QByteArray m_output;
    QByteArray m_errors;

    // Joins the name to the directory without looking for the file, which is why missing.db can be
    // used to name a file that was never made.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Starts the program given by the CYTOOL_PATH build macro, keeps both output streams for the
    // caller and returns the exit code. The tests expect 0 for success and 2 for refused input or
    // rule errors.
    int cytool(const QStringList &args)
    {
        const testsupport::ProgramRun run = testsupport::runProgram(QStringLiteral(CYTOOL_PATH), args);
        m_output = run.output;
        m_errors = run.errors;
        return run.exitCode;
    }

    // Binds the values by position, so their order must follow the question marks. A failure is
    // printed as a warning and returned as false, which callers turn into a test failure with
    // QVERIFY.
    static bool run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning() << q.lastError().text();
        return q.lastError().type() == QSqlError::NoError;
    }

    // Creates one database file and lets fill add the tables and rows. The file name doubles as
    // the connection name, so the three files do not share a connection.
    void makeFile(const QString &file, const std::function<void(QSqlDatabase &)> &fill)
    {
        {
            // The inner block ends the life of this handle before removeDatabase is called; Qt
            // warns that a connection is still in use if a handle outlives that call.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), file);
            db.setDatabaseName(path(file));
            QVERIFY(db.open());
            fill(db);
        }
        QSqlDatabase::removeDatabase(file);
    }

    // Adds a rule whose only main symptom is code 00001. The unit 1100000001 reads as group 1,
    // first unit, requirement 0, weight 0, a filler character and the code, and the one OR digit
    // pairs with the two-digit weight: weight 40 means 40 points for that group. Dep1 is fixed at
    // 1 and Dep2 is empty. The value list must keep the column order of the CREATE TABLE
    // statements, since the INSERT names no columns.
    void addSyndrome(QSqlDatabase &db, int id, const QString &weight, const QString &symMod = {},
                     const QString &flags = {}, const QString &cardinal = {}, int isOpen = 1)
    {
        QVERIFY(run(db, QStringLiteral("INSERT INTO syn VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {id, QStringLiteral("证候%1").arg(id), "1", weight, "1100000001", "", cardinal, symMod, "1", "", "",
                     "", "", flags, "", "", "", 0, "", isOpen}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        makeFile(QStringLiteral("syn.db"), [this](QSqlDatabase &db) {
            QVERIFY(run(db, QStringLiteral(
                    "CREATE TABLE syn (ID integer PRIMARY KEY, Name text, [OR] text, Weight text, SymIdStr text,"
                    " DifferentialDiagnosisIdStr text, CardinalSymptomIdStr text, SymModIdStr text, Dep1 text,"
                    " Dep2 text, HintContent text, NegativeSymIdStr text, DecWeightSymIdStr text, MatchModFlag text,"
                    " ModPreIdStr text, Tre text, Pre text, AcuId integer, reference text, IsOpen integer)")));
            addSyndrome(db, 1, "40");
            // This is the one rule with extra parts. 01000002 is a bonus group with requirement 0,
            // 10 points and code 00002, flag 1 makes that bonus decisive, and 11000001 is a
            // cardinal group with requirement 1 that names code 00001.
            addSyndrome(db, 2, "30", "01000002", "1", "11000001");
            addSyndrome(db, 3, "25");
            // A closed rule with the highest weight: if IsOpen were ignored, it would show up in
            // the expected lists below.
            addSyndrome(db, 4, "90", {}, {}, {}, 0);
            QVERIFY(run(db, QStringLiteral(
                    "CREATE TABLE pre_herb_grp (id integer, symId integer, type integer, syn text, pre text, preSub text,"
                    " herIds text, herIdsSub text, ids text, idsNum text, PreGrpNum text, author text, acuIds text,"
                    " acuUseway text, symLen integer)")));
            // One formula for finding 1 that also asks for code 00002 at least once. Its two herbs
            // and the source in parentheses matter to analyze, which shows the formula as its bare
            // name followed by the herb count.
            QVERIFY(run(db, QStringLiteral("INSERT INTO pre_herb_grp VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                        {70, 1, 8, "风寒", "桂枝汤（伤寒论）", "", "1,桂枝,9,g|2,白芍,9,g", "", "00002", "1", "1", "",
                         "", "", 5}));
        });
        makeFile(QStringLiteral("bad.db"), [this](QSqlDatabase &db) {
            QVERIFY(run(db, QStringLiteral("CREATE TABLE syn (ID integer, Name text, [OR] text, Weight text, SymIdStr text,"
                                           " DifferentialDiagnosisIdStr text, CardinalSymptomIdStr text, SymModIdStr text,"
                                           " Dep1 text, Dep2 text, HintContent text, NegativeSymIdStr text,"
                                           " DecWeightSymIdStr text, MatchModFlag text, ModPreIdStr text, Tre text,"
                                           " Pre text, AcuId integer, reference text, IsOpen integer)")));
            // In 0x000002 the two score characters are x0, which is no number, so the rule cannot
            // be read.
            addSyndrome(db, 5, "40", "0x000002");
        });
        makeFile(QStringLiteral("cy.db"), [](QSqlDatabase &db) {
            QVERIFY(run(db, QStringLiteral("CREATE TABLE aliases (type integer, id integer, name2 text, pinyin text, ids text,"
                                           " classid integer, mutex text, gender text, childTag text, PrimaryTag text,"
                                           " stdTag text, exTag text, strLen integer)")));
            // Names are stored encrypted with the default key that AppSettings provides, so the
            // program has to decrypt them before it can match or print them.
            const TextCipher cipher(AppSettings::DefaultCipherKey);
            // type, id, name, pinyin, ids, class, gender
            const QList<QVariantList> rows{{1, 1, "恶寒", "EH", "", 1, "3"},     {1, 2, "发热", "FR", "", 1, "3"},
                                           {1, 3, "脉浮", "MF", "", 6, "3"},     {1, 4, "月经后期", "YJHQ", "", 1, "2"},
                                           {2, 7, "风寒束表证", "FHSBZ", "", 10, "3"}, {8, 9, "发热病", "FRB", "", 9, "3"}};
            for (const QVariantList &r : rows) {
                // strLen is the length of the plain name, taken before encryption. The literals
                // fill the columns that are the same in every row.
                QVERIFY(run(db, QStringLiteral("INSERT INTO aliases VALUES (?,?,?,?,?,?,'',?,'0','1','1','0',?)"),
                            {r[0], r[1], cipher.EnCrypt(r[2].toString()), r[3], r[4], r[5], r[6], r[2].toString().size()}));
            }
        });
    }

    void scorePrintsCandidatesBestFirst_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        // Each expected entry is id:score:count:matchModFlag. Syndrome 2 is decisive and stands at
        // 150 with flag 1; the two without a bonus rule keep their group points and have flag -1.
        QTest::newRow("defaults") << QStringList{} << "2:150:1:1 1:40:1:-1 3:25:1:-1";
        QTest::newRow("plain walk") << QStringList{"--engine", "reference"} << "2:150:1:1 1:40:1:-1 3:25:1:-1";
        QTest::newRow("limit and minimum") << QStringList{"--limit", "1", "--min", "30"} << "2:150:1:1";
        // The rules name department 1 alone, so asking for 2 and 3 leaves an empty list. That is
        // still a success with exit code 0.
        QTest::newRow("departments") << QStringList{"--deps", "2,3"} << "";
        // With a chief finding, syndromes 1 and 3 drop out because they have no cardinal group
        // naming code 00001.
        QTest::newRow("chief finding") << QStringList{"--chief", "00001"} << "2:150:1:1";
    }

    void scorePrintsCandidatesBestFirst()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        // The common arguments come first and the row's options are appended, so a row needs to
        // state just what it changes.
        QCOMPARE(cytool(QStringList{"score", "--syn-db", path("syn.db"), "--codes", "00001,00002", "--json"} + options), 0);
        const QJsonArray list = QJsonDocument::fromJson(m_output).array();
        QStringList got;
        for (const QJsonValue &v : list) {
            const QJsonObject o = v.toObject();
            // keys() returns sorted names, so the list is alphabetical. Comparing it whole also
            // proves that no explanation is printed unless asked for.
            QCOMPARE(o.keys(), (QStringList{"count", "id", "matchModFlag", "name", "score"}));
            QCOMPARE(o.value("name").toString(), QStringLiteral("证候%1").arg(o.value("id").toInt()));
            got << QStringLiteral("%1:%2:%3:%4").arg(o.value("id").toInt()).arg(o.value("score").toInt())
                            .arg(o.value("count").toInt()).arg(o.value("matchModFlag").toInt());
        }
        QCOMPARE(got.join(u' '), expected);
        QVERIFY(!m_output.contains('.')); // whole numbers print as integers
    }

    void scoreReportsRuleErrorsAndBadInput()
    {
        // A rule error must name the syndrome and the column on the error stream and leave
        // standard output empty, so that a caller reading JSON never gets a partial list.
        QCOMPARE(cytool({"score", "--syn-db", path("bad.db"), "--codes", "00001", "--json"}), 2);
        QVERIFY(QString::fromUtf8(m_errors).contains(QStringLiteral("证候 5 的 SymModIdStr")));
        QVERIFY(m_output.isEmpty());
        // The other refusals in turn: no codes, a database that does not exist and an unknown
        // engine name.
        QCOMPARE(cytool({"score", "--syn-db", path("syn.db")}), 2);
        QCOMPARE(cytool({"score", "--syn-db", path("missing.db"), "--codes", "00001"}), 2);
        QCOMPARE(cytool({"score", "--syn-db", path("syn.db"), "--codes", "00001", "--engine", "slow"}), 2);
    }

    void chkIds_data()
    {
        QTest::addColumn<QString>("symIds");
        QTest::addColumn<QString>("printed");
        // The rule wants at least one of 00012 and 00034, and at least one of 00056. 00034 with
        // 00056 satisfies both groups; 00012 with 00034 satisfies the first one twice and the
        // second not at all.
        QTest::newRow("passes") << "00034,00056" << "true";
        QTest::newRow("fails") << "00012,00034" << "false";
    }

    void chkIds()
    {
        QFETCH(QString, symIds);
        QFETCH(QString, printed);
        // A negative answer is still a successful run: true or false goes to the output and the
        // exit code stays 0. Code 2 is kept for a rule that cannot be read, such as the count
        // "one" below.
        QCOMPARE(cytool({"chkids", "--ids", "(00012-00034),00056", "--num", "1,1", "--symids", symIds}), 0);
        QCOMPARE(m_output.trimmed(), printed.toUtf8());
        QCOMPARE(cytool({"chkids", "--ids", "00012", "--num", "one", "--symids", symIds}), 2);
    }

    // Takes findings from the command line through codes, formula groups and syndromes in a single
    // run, then checks that an unknown finding is refused.
    void analyzeRunsTheWholeAnalysis()
    {
        QCOMPARE(cytool({"analyze", "--syn-db", path("syn.db"), "--kb", path("cy.db"), "--findings", "1,2,3",
                         "--primary", "1", "--gender", "男", "--age", "45岁", "--json"}),
                 0);
        const QJsonObject o = QJsonDocument::fromJson(m_output).object();
        // The three findings come first as five-digit codes; the two codes after them were not
        // given as findings. The order is part of the check.
        QCOMPARE(o.value("codes").toVariant().toStringList(),
                 (QStringList{"00001", "00002", "00003", "01294", "00990"}));
        // One entry per finding, separated by bars. The second number is the finding id, and the
        // last is 1 for the primary finding and 0 for the others.
        QCOMPARE(o.value("symIds").toString(), QStringLiteral("0,1,3,1|0,2,3,0|6,3,3,0"));
        const QJsonArray groups = o.value("formulaGroups").toArray();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].toObject().value("pre").toString(), QStringLiteral("桂枝汤 2味"));
        // Only syndrome 2 names the primary finding in a cardinal rule; its decisive bonus gives 150.
        const QJsonArray syndromes = o.value("syndromes").toArray();
        QCOMPARE(syndromes.size(), 1);
        QCOMPARE(syndromes[0].toObject().value("score").toInt(), 150);
        QVERIFY(!syndromes[0].toObject().contains("explanation"));
        QVERIFY(!o.value("withoutChief").toBool());

        // Id 9 is stored under type 8 and not among the type 1 rows that hold the findings, so it
        // is refused and the message must contain it.
        QCOMPARE(cytool({"analyze", "--syn-db", path("syn.db"), "--kb", path("cy.db"), "--findings", "9"}), 2);
        QVERIFY(m_errors.contains("9"));
    }

    // Checks the explanation twice for the same input, first as JSON terms and then as printed
    // lines, so that the two forms cannot drift apart.
    void analyzeExplainsTheShownSyndromes()
    {
        const QStringList args = {"analyze", "--syn-db", path("syn.db"), "--kb", path("cy.db"), "--findings", "1,2",
                                  "--primary", "1", "--explain"};
        QCOMPARE(cytool(args + QStringList{"--json"}), 0);
        const QJsonObject syndrome = QJsonDocument::fromJson(m_output).object().value("syndromes").toArray()[0].toObject();
        QStringList terms;
        int sum = 0;
        for (const QJsonValue &v : syndrome.value("explanation").toArray()) {
            const QJsonObject t = v.toObject();
            terms << QStringLiteral("%1 %2 %3").arg(t.value("kind").toString(),
                                                    t.value("names").toVariant().toStringList().join(u','))
                             .arg(t.value("points").toInt());
            sum += t.value("points").toInt();
        }
        // The points run 0 + 10 + 6 + 30 + 0 + 104 = 150. The decisive term is not a fixed bonus:
        // it is what is missing to 150 after the other terms have given 46.
        QCOMPARE(terms, (QStringList{"chiefComplaint 恶寒 0", "bonus 发热 10", "chiefBonus 恶寒 6", "group 恶寒 30",
                                     "cardinal 恶寒 0", "decisive 发热 104"}));
        QCOMPARE(sum, syndrome.value("score").toInt());

        QCOMPARE(cytool(args), 0);
        const QStringList lines = QString::fromUtf8(m_output).split(u'\n');
        const qsizetype at = lines.indexOf(QStringLiteral("2\t150\t1\t证候2"));
        // indexOf gives -1 for a missing line, so this guards the slice below.
        QVERIFY(at > 0);
        // The text folds the chief bonus into its group, 30 + 6 = 36, and states the decisive step
        // as setting the score to 150 where the JSON gives the difference of 104.
        QCOMPARE(lines.mid(at + 1, 6),
                 (QStringList{"    主诉：恶寒（属本证主症）", "    主症：恶寒（符合）", "    第1组（1项满分30）：恶寒（主诉+6） → 36",
                              "    加分：发热 +10", "    决定性加分（发热）：定为150分", "    合计：150"}));
    }

    void searchListsWhatTheSearchBoxesOffer_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("offered"); // ids in order
        // FR also begins the pinyin of id 9, but that row is a diagnosis, so the default search
        // offers finding 2 alone. The diagnosis row further down shows the reverse.
        QTest::newRow("pinyin, any case") << QStringList{"fr"} << "2";
        QTest::newRow("characters") << QStringList{"寒"} << "1";
        // Id 4 is stored with gender 2, the others with 3. No gender is passed here, and the
        // search then hides it just as it would for a man.
        QTest::newRow("women's finding hidden from a man") << QStringList{"YJ"} << "";
        QTest::newRow("women's finding for a woman") << QStringList{"YJ", "--gender", "女"} << "4";
        QTest::newRow("diagnoses: syndromes and TCM diagnoses") << QStringList{"FR", "--kind", "diagnosis"} << "9";
        QTest::newRow("diagnoses by characters") << QStringList{"风寒", "--kind", "diagnosis"} << "7";
    }
    void searchListsWhatTheSearchBoxesOffer()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, offered);
        QCOMPARE(cytool(QStringList{"search", "--kb", path("cy.db"), "--json"} + options), 0);
        QStringList ids;
        // toString() yields an empty string for a JSON number, so this also requires the ids to be
        // printed as strings, unlike those of score.
        for (const QJsonValue &entry : QJsonDocument::fromJson(m_output).array())
            ids << entry.toObject().value("id").toString();
        QCOMPARE(ids.join(u','), offered);
    }

    void searchRefusesBadInput()
    {
        // No search term, an unknown kind and a missing database are each refused; for the kind,
        // the message has to repeat the word that was not understood.
        QCOMPARE(cytool({"search", "--kb", path("cy.db")}), 2);
        QCOMPARE(cytool({"search", "--kb", path("cy.db"), "--kind", "herb", "FR"}), 2);
        QVERIFY(m_errors.contains("herb"));
        QCOMPARE(cytool({"search", "--kb", path("missing.db"), "FR"}), 2);
    }
};

QTEST_GUILESS_MAIN(TestEngineTool)
#include "tst_enginetool.moc"
