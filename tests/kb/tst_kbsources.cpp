/*
 * Compiles the readable knowledge sources from a folder and checks the list of problems this
 * produces. For the shipped folder the list must be empty. The broken cases append a block of text
 * to one file in a temporary copy of that folder, compile the copy and look for a problem with the
 * right file, line and message. The block marks its broken line with " <<", and the expected line
 * number is the line where the block starts plus the marked line's offset in it. The last test
 * empties a file instead, so that its problem has no line to name.
 */
#include "kb/KbCompiler.h"
#include "kb/KbSources.h"

#include "data/TextCipher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The readable knowledge sources: the shipped ones are clean, and every kind of
// broken rule is reported with the file and line that hold it.
class TestKbSources : public QObject
{
    Q_OBJECT

private:
    // Handed to compileKb by compile(), which discards the compiled result; the tests judge the
    // list of problems alone.
    TextCipher m_cipher{QStringLiteral("test key")};

    // A copy of the shipped sources with `extra` appended to one file.
    QString sourcesWith(QTemporaryDir &dir, const QString &file, const QString &extra, int *firstLine)
    {
        // The macro must expand to a string literal holding the path of the shipped sources. They
        // are copied, so the appended text never touches the originals.
        const QDir from(QStringLiteral(CY_KB_SOURCE_DIR));
        // QFile::copy creates no folders, so shop has to exist first. entryList does not descend
        // into subfolders, which is why the two shop files are named by hand; a further file in a
        // subfolder has to be added to that list.
        QDir().mkpath(dir.filePath(QStringLiteral("shop")));
        for (const QString &name : from.entryList(QDir::Files) + QStringList{"shop/patent_medicines.tsv", "shop/consumables.tsv"})
            QFile::copy(from.filePath(name), dir.filePath(name));
        // ReadWrite keeps the existing content, and readAll leaves the position at the end, so the
        // writes below append.
        QFile f(dir.filePath(file));
        f.open(QIODevice::ReadWrite);
        // firstLine becomes the 1-based line on which the block starts. "a\nb\n" has two newlines
        // and gives 3; "a\nb" has one, but a newline is added before the block, so it gives 1 + 1
        // + 1 = 3 as well.
        const QByteArray text = f.readAll();
        *firstLine = int(text.count('\n')) + 1 + (text.endsWith('\n') ? 0 : 1);
        if (!text.endsWith('\n'))
            f.write("\n");
        f.write(extra.toUtf8());
        // The file object closes on return, which flushes the block before the caller compiles the
        // folder.
        return dir.path();
    }

    // Reading and compiling add to the same list, so a test need not know which of the two steps
    // found a problem.
    kb::Problems compile(const QString &dir)
    {
        kb::Problems problems;
        kb::compileKb(kb::readSources(dir, problems), m_cipher, problems);
        return problems;
    }

private Q_SLOTS:
    void shippedSourcesAreClean()
    {
        // The problems are joined into the failure message, so one run shows them all.
        const kb::Problems problems = compile(QStringLiteral(CY_KB_SOURCE_DIR));
        QStringList texts;
        for (const kb::Problem &p : problems.items())
            texts.append(p.toString());
        QVERIFY2(problems.isEmpty(), qPrintable(texts.join(QLatin1Char('\n'))));
    }

    void brokenRuleIsReportedAtItsLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("block");    // appended; the broken line is marked with "<<"
        QTest::addColumn<QString>("expected"); // part of the message
        const QString head = QStringLiteral("[900] 测试证\ndep: 1\ntreat: 测试\nformulas: 麻黄汤\nsource: 测试\nchief: 10 | 发热\n");
        // An intact group for the cases whose fault lies in another line, so that the record is
        // otherwise complete.
        const QString group = QStringLiteral("group: 1 40 | 恶寒 无汗\n");
        QTest::newRow("unknown finding") << "syndromes.txt" << head + "group: 1 40 | 恶寒 不存在的症状 <<\n" << "unknown finding";
        QTest::newRow("leading finding missing from the chief line") << "syndromes.txt" << head + "group: 1 40 | 恶寒 咳嗽 <<\n" << "chief complaint";
        QTest::newRow("chief finding that may not lead") << "syndromes.txt"
                                                          << head + group + "chief: 10 | 无汗 <<\n" << "cannot be a chief complaint";
        // Here the fault is expected at the chief line, offset 5, although the group that lacks
        // the finding comes after it. The marker is therefore put into the head by replacement.
        QTest::newRow("chief finding that scores nowhere") << "syndromes.txt" << QString(head).replace("chief: 10 | 发热\n", "chief: 10 | 发热 <<\n") + group
                                                           << "scores in none of its groups";
        QTest::newRow("chief group without requirement") << "syndromes.txt" << head + group + "code.CardinalSymptom: 01000001 <<\n"
                                                         << "requirement 0";
        // section('\n', 1) drops the head's first line, which is written anew with the marker. The
        // problem is expected at the heading, not at the aka line that holds the synonym.
        QTest::newRow("syndrome synonym naming another syndrome")
                << "syndromes.txt" << "[900] 测试证 <<\naka: 风寒束表证\n" + head.section('\n', 1) + group << "also names syndrome 风寒束表证";
        // The group has two findings, so the digit 3 points past its end.
        QTest::newRow("OR digit beyond the group") << "syndromes.txt" << head + "group: 3 40 | 恶寒 无汗 <<\n" << "OR digit 3";
        QTest::newRow("weight not a digit") << "syndromes.txt" << head + "group: 1 40 | 恶寒+x <<\n" << "weight";
        // The first unit, 1101x0002, has nine characters; the second has the required ten.
        QTest::newRow("SymIdStr unit length") << "syndromes.txt" << head + group + "code.SymIdStr: 1101x0002-1001x00020 <<\n" << "ten characters";
        QTest::newRow("SymIdStr groups descending") << "syndromes.txt"
                                                     << head + group + "code.SymIdStr: 2101x00002-1101x00020 <<\n" << "groups must ascend";
        QTest::newRow("SymIdStr unknown code") << "syndromes.txt" << head + group + "code.SymIdStr: 1101x88888 <<\n" << "names no finding";
        QTest::newRow("OR length") << "syndromes.txt" << head + group + "code.OR: 12 <<\n" << "OR:";
        QTest::newRow("Weight length") << "syndromes.txt" << head + group + "code.Weight: 4 <<\n" << "Weight:";
        QTest::newRow("CardinalSymptom shape") << "syndromes.txt" << head + group + "code.CardinalSymptom: 1150001 <<\n" << "CardinalSymptom";
        QTest::newRow("SymMod not digits") << "syndromes.txt" << head + group + "code.SymMod: 2a000002 <<\n" << "SymMod";
        QTest::newRow("SymMod empty alternative") << "syndromes.txt" << head + group + "code.SymMod: 02000002&&02000020 <<\n" << "empty";
        // The added plus line moves the marked code line to offset 8.
        QTest::newRow("MatchModFlag length") << "syndromes.txt" << head + group + "plus: 20 | 恶寒\ncode.MatchModFlag: 01 <<\n" << "MatchModFlag";
        QTest::newRow("DecWeight code") << "syndromes.txt" << head + group + "code.DecWeight: 015000x2 <<\n" << "DecWeight";
        QTest::newRow("Differential code") << "syndromes.txt" << head + group + "code.Differential: 0150000299999 <<\n" << "Differential";
        QTest::newRow("group rule finding") << "formula_groups.tsv" << "900\t发热\t9\t风寒束表证\t麻黄汤\t\t恶寒、无此症:1\t\t\t测试 <<\n" << "unknown finding";
        QTest::newRow("group type 10 with a second formula") << "formula_groups.tsv" << "901\t发热\t10\t风寒束表证\t麻黄汤\t桂枝汤\t恶寒:1\t\t\t测试 <<\n" << "type 10";
        QTest::newRow("group rule number") << "formula_groups.tsv" << "902\t发热\t9\t风寒束表证\t麻黄汤\t\t恶寒:3\t\t\t测试 <<\n" << "idsNum";
        QTest::newRow("adjustment herb") << "adjustments.tsv" << "风寒束表证\t1\t咳嗽\t无此药 9\t\t <<\n" << "unknown herb";
        QTest::newRow("formula herb list") << "formulas.tsv" << "900\t测试方\t测试\t麻黄 9、桂枝\t水煎服\t <<\n" << "herb name and a dose";
        QTest::newRow("option page") << "options.txt" << "page 其他 <<\n" << "not one of the pages";
        QTest::newRow("follow-up finding") << "followups.txt" << "> 无此症 <<\n" << "unknown finding";
        QTest::newRow("synonym of another finding") << "findings.tsv" << "9990\t1\t测试症\t发烧\t0\t3\t <<\n" << "also names finding 1";
        QTest::newRow("synonym twice") << "findings.tsv" << "9990\t1\t测试症\t试症、试症\t0\t3\t <<\n" << "listed twice";
        QTest::newRow("name outside code page 936") << "findings.tsv" << "9990\t1\t面色㿠黄\t\t0\t3\t <<\n" << "code page 936";
        // The four places take the base herb, the maximum dose, the toxicity grade and the
        // pregnancy class. The usual dose is fixed at 9, so a maximum of 6 is exceeded and one of
        // 9 is not.
        const QString herb = QStringLiteral("990\t测试药\t测试\t9\tg\t0.10\t\t\t\t%1\t%2\t药典2020\t%3\t%4 <<\n");
        QTest::newRow("herb in use without a maximum dose") << "herbs.tsv" << herb.arg("", "", "", "") << "maximum daily dose";
        QTest::newRow("usual dose above the maximum") << "herbs.tsv" << herb.arg("", "6", "", "") << "above the maximum";
        QTest::newRow("toxicity grade") << "herbs.tsv" << herb.arg("", "9", "剧毒", "") << "grade";
        QTest::newRow("pregnancy class") << "herbs.tsv" << herb.arg("", "9", "", "忌用") << "pregnancy";
        QTest::newRow("form of a form") << "herbs.tsv" << herb.arg("炙甘草", "9", "", "") << "name the base herb";
        // The block states no maximum itself, so this case depends on the dose limits in the
        // shipped herb data.
        QTest::newRow("formula dose above the maximum") << "formulas.tsv" << "900\t测试方\t测试\t麻黄 9、细辛 6\t水煎服\t <<\n" << "above its maximum";
        QTest::newRow("incompatibility names a form") << "incompatibilities.tsv" << "十九畏\t炙甘草\t海藻 <<\n" << "name the base herb";
        QTest::newRow("safety finding") << "safety_findings.tsv" << "妊娠\t无此症 <<\n" << "unknown finding";
        QTest::newRow("therapy tree scheme") << "therapy_tree.txt" << "\t\t无此方案 <<\n" << "no scheme";
        QTest::newRow("tongue picture of another finding") << "tongue_pictures.tsv" << "发热\t#D9868A\t#F3EFE8\t1\t <<\n" << "no tongue finding";
        QTest::newRow("tongue picture colour") << "tongue_pictures.tsv" << "苔润\t红色\t\t0\t <<\n" << "no colour";
        QTest::newRow("tongue picture mark") << "tongue_pictures.tsv" << "苔润\t#D9868A\t#F3EFE8\t1\t发光 <<\n" << "unknown mark";
    }

    void brokenRuleIsReportedAtItsLine()
    {
        QFETCH(QString, file);
        QFETCH(QString, block);
        QFETCH(QString, expected);
        // Finds the offset of the marked line. The loop has no end check, so a new row must have a
        // line that ends with the marker, including its leading space.
        const QStringList lines = block.split(QLatin1Char('\n'));
        int marked = 0;
        while (!lines[marked].endsWith(QLatin1String(" <<")))
            ++marked;
        // The marker is removed before the block is written, so the compiler never sees it.
        block.replace(QLatin1String(" <<"), QString());
        QTemporaryDir dir;
        int firstLine = 0;
        const kb::Problems problems = compile(sourcesWith(dir, file, block, &firstLine));
        // Compared with the problem's file as plain text, so both paths must be spelled the same
        // way.
        const QString path = QDir(dir.path()).filePath(file);
        QStringList texts;
        bool found = false;
        // File, line and message must match in one and the same problem. Further problems are
        // tolerated, and the loop runs to the end to collect them for the failure message.
        for (const kb::Problem &p : problems.items()) {
            texts.append(p.toString());
            found = found || (p.file == path && p.line == firstLine + marked && p.message.contains(expected));
        }
        QVERIFY2(found, qPrintable(QStringLiteral("expected \"%1\" at %2:%3, got:\n%4").arg(expected, path).arg(firstLine + marked).arg(texts.join('\n'))));
    }

    // A problem of a whole file names the file, also when the file holds nothing to point at.
    void missingOptionPageNamesItsFile()
    {
        QTemporaryDir dir;
        int firstLine = 0;
        // Nothing is appended here; the call serves to make the copy, and firstLine is not used.
        const QString path = QDir(sourcesWith(dir, QStringLiteral("options.txt"), QString(), &firstLine)).filePath(QStringLiteral("options.txt"));
        QFile options(path);
        // Truncating leaves the file in place but without a line, so the missing page cannot be
        // tied to one.
        QVERIFY(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
        options.close();
        const kb::Problems problems = compile(dir.path());
        QStringList texts;
        for (const kb::Problem &p : problems.items())
            texts.append(p.toString());
        // The whole text is compared: path, colon and message, with no line number between them.
        QVERIFY2(texts.contains(path + QStringLiteral(": the page 主诉 is missing")), qPrintable(texts.join('\n')));
    }
};

// No window or font is used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestKbSources)
#include "tst_kbsources.moc"
