// `cytool kb pages`: the explanation pages of the knowledge site written from
// the shipped sources.
#include "kb/KbSources.h"

#include "support/ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The setup slot runs the program once into the "site" folder and reads the same sources itself,
// so the pages can be checked against the model. The later tests only read that folder; the one on
// repeated runs writes a second one beside it.
class TestKbPages : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, because the pages written during setup are read by later
    // tests. The folder is removed with it.
    QTemporaryDir m_dir;
    kb::KbModel m_model;
    // The page counts by kind that the program reported during setup.
    QJsonObject m_counts;

    // The --json option makes the program report its counts in a form that setup can parse from
    // its output.
    static testsupport::ProgramRun pages(const QString &out)
    {
        return testsupport::runProgram(QStringLiteral(CYTOOL_PATH),
                                       {"kb", "pages", "--kb", CY_KB_SOURCE_DIR, "--out", out, "--json"});
    }

    // The path starts with a slash and is appended to "site", as in "/syn/1.html". A page that
    // cannot be opened gives a warning and an empty text, so checks for its contents fail.
    QString page(const QString &path) const
    {
        QFile f(m_dir.filePath(QStringLiteral("site") + path));
        if (!f.open(QIODevice::ReadOnly))
            qWarning() << "no page" << path;
        return QString::fromUtf8(f.readAll());
    }

    // The pointer leads into m_model and holds only while that list stays unchanged; an unknown
    // name gives nullptr.
    const kb::Formula *formula(const QString &name) const
    {
        for (const kb::Formula &f : m_model.formulas) {
            if (f.name == name)
                return &f;
        }
        return nullptr;
    }

    const kb::Herb *herb(const QString &name) const
    {
        for (const kb::Herb &h : m_model.herbs) {
            if (h.name == name)
                return &h;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        kb::Problems problems;
        m_model = kb::readSources(QStringLiteral(CY_KB_SOURCE_DIR), problems);
        QVERIFY(problems.isEmpty());
        const testsupport::ProgramRun run = pages(m_dir.filePath(QStringLiteral("site")));
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        // Output that is not the expected JSON yields an empty object, and each count then reads
        // as 0 and fails its comparison.
        m_counts = QJsonDocument::fromJson(run.output).object().value(QStringLiteral("pages")).toObject();
    }

    void everySyndromeFormulaAndHerbHasItsPage()
    {
        QCOMPARE(m_counts.value(QStringLiteral("syn")).toInt(), m_model.syndromes.size());
        QCOMPARE(m_counts.value(QStringLiteral("pre")).toInt(), m_model.formulas.size());
        QCOMPARE(m_counts.value(QStringLiteral("herb")).toInt(), m_model.herbs.size());
        QCOMPARE(m_counts.value(QStringLiteral("site")).toInt(), 2); // the index and the help page
        QVERIFY(page(QStringLiteral("/index.html")).contains(QStringLiteral("href=\"./syn/1.html\"")));
        QVERIFY(page(QStringLiteral("/help_ai.html")).contains(QStringLiteral("使用帮助")));
    }

    // A syndrome page links its formulas and says its method, acupuncture and
    // source; a formula page its herbs and doses; a herb page its incompatible herbs.
    void pagesNameWhatTheyExplain()
    {
        // as_const keeps the loop from detaching the Qt list, which could copy it.
        for (const kb::Syndrome &s : std::as_const(m_model.syndromes)) {
            const QString html = page(QStringLiteral("/syn/%1.html").arg(s.id));
            // Names are escaped as in HTML before the search, so a "<" in the sources is expected
            // as "&lt;" on the page.
            QVERIFY2(html.contains(QStringLiteral("<h1>%1</h1>").arg(s.name.toHtmlEscaped())), qPrintable(s.name));
            QVERIFY2(html.contains(s.treat.toHtmlEscaped()) && html.contains(s.source.toHtmlEscaped()), qPrintable(s.name));
            for (const QString &name : s.formulas) {
                const QString link = QStringLiteral("<a href=\"../pre/%1.html\">%2</a>").arg(formula(name)->id).arg(name);
                QVERIFY2(html.contains(link), qPrintable(s.name + QLatin1Char(' ') + name));
            }
            // Each finding used in a rule of the syndrome must be named somewhere on its page; its
            // place and its weight are not checked.
            for (const kb::RuleLine &line : s.rules) {
                for (const kb::RuleLine::Unit &u : line.units)
                    QVERIFY2(html.contains(u.finding), qPrintable(s.name + QLatin1Char(' ') + u.finding));
            }
            if (!s.acu.isEmpty())
                QVERIFY2(html.contains(s.acu), qPrintable(s.name));
        }
        for (const kb::Formula &f : std::as_const(m_model.formulas)) {
            const QString html = page(QStringLiteral("/pre/%1.html").arg(f.id));
            for (const kb::HerbDose &hd : f.herbs) {
                // Expects the complete table row, so the link, the dose and the herb's own unit
                // must stand together: dose 9 and unit g give "9 g".
                const QString row = QStringLiteral("<tr><td><a href=\"../herb/%1.html\">%2</a></td><td>%3 %4</td></tr>")
                                        .arg(herb(hd.herb)->id).arg(hd.herb, hd.dose, herb(hd.herb)->unit);
                QVERIFY2(html.contains(row), qPrintable(f.name + QLatin1Char(' ') + hd.herb));
            }
            QVERIFY2(html.contains(f.useway.toHtmlEscaped()), qPrintable(f.name));
        }
        const QString licorice = page(QStringLiteral("/herb/%1.html").arg(herb(QStringLiteral("甘草"))->id));
        QVERIFY(licorice.contains(QStringLiteral("配伍禁忌")));
        for (const char *against : {"甘遂", "京大戟", "海藻", "芫花"})
            QVERIFY2(licorice.contains(QString::fromUtf8(against)), against);
        // The herb page must also link back to at least one formula page.
        QVERIFY(licorice.contains(QStringLiteral("href=\"../pre/")));
        const QString ephedra = page(QStringLiteral("/herb/%1.html").arg(herb(QStringLiteral("麻黄"))->id));
        // This dose and the next text are fixed here and not taken from the model, so a change to
        // them in the sources has to be repeated in this test.
        QVERIFY(ephedra.contains(QStringLiteral("常用量 6 g")));
        QVERIFY(ephedra.contains(QStringLiteral("自汗")));
    }

    // Static UTF-8 pages without scripts, byte for byte the same on every run.
    void pagesAreStaticAndTheSameEveryRun()
    {
        // The second run gets its own folder, so the first set of pages stays in place for the
        // comparison.
        const QString again = m_dir.filePath(QStringLiteral("again"));
        QCOMPARE(pages(again).exitCode, 0);
        int compared = 0;
        for (QDirIterator it(m_dir.filePath(QStringLiteral("site")), {"*.html"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile first(path);
            // Cutting off the "site" folder leaves a path such as "/syn/1.html", which is then
            // looked up under "again". A page missing from the second run fails to open.
            QFile second(again + path.mid(m_dir.filePath(QStringLiteral("site")).size()));
            QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
            const QByteArray bytes = first.readAll();
            QCOMPARE(second.readAll(), bytes);
            QVERIFY(bytes.startsWith("<!DOCTYPE html>\n"));
            QVERIFY(bytes.contains("<meta charset=\"utf-8\">"));
            QVERIFY(!bytes.contains("<script"));
            // Decoding replaces invalid bytes with a substitute character, so encoding again gives
            // the same bytes only if the page was valid UTF-8.
            QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
            ++compared;
        }
        // The 2 stands for the index and the help page. The exact total also keeps the test from
        // passing when the walk finds no pages.
        QCOMPARE(compared, m_model.syndromes.size() + m_model.formulas.size() + m_model.herbs.size() + 2);
    }

    void pagesNeedTheirFolder()
    {
        const testsupport::ProgramRun run =
            testsupport::runProgram(QStringLiteral(CYTOOL_PATH), {"kb", "pages", "--kb", CY_KB_SOURCE_DIR});
        // Leaving out the folder must end the program with exit code 2 and an error that names the
        // absent option.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.errors.contains("--out"));
    }
};

QTEST_MAIN(TestKbPages)
#include "tst_kbpages.moc"
