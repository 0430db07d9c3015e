// The knowledge lookup of the main window and where explanation pages open.
#include "consult/ExplanationLinks.h"
#include "consult/KnowledgeLookup.h"
#include "data/AppPaths.h"
#include "engine/AliasList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An entry has its extag set to "1" unless the caller says otherwise; only one entry below departs
// from that.
TAliease alias(const QString &types, int id, const QString &name, const QString &pinyin, const QString &extag = QStringLiteral("1"))
{
    TAliease a;
    a.types = types;
    a.id = QString::number(id);
    a.name = name;
    a.pinyin = pinyin;
    a.extag = extag;
    return a;
}

// Names of every kind that hold "麻黄" or whose initials hold "MH", shortest first.
AliasList knowledge()
{
    // The lookup keeps this order, so the expected names in the tests depend on it. Types 5, 6 and
    // 2 lead to pages under /herb/, /pre/ and /syn/; types 1, 4 and 8 lead to none.
    AliasList list;
    list.append(alias(QStringLiteral("5"), 1, QStringLiteral("麻黄"), QStringLiteral("MH")));
    list.append(alias(QStringLiteral("1"), 20, QStringLiteral("麻黄症"), QStringLiteral("MHZ")));
    list.append(alias(QStringLiteral("4"), 30, QStringLiteral("麻黄穴"), QStringLiteral("MHX")));
    list.append(alias(QStringLiteral("6"), 1, QStringLiteral("麻黄汤"), QStringLiteral("MHT")));
    list.append(alias(QStringLiteral("8"), 481, QStringLiteral("麻黄病"), QStringLiteral("MHB")));
    // A formula like 麻黄汤 above, but with extag "0", so it must not be offered.
    list.append(alias(QStringLiteral("6"), 9, QStringLiteral("麻黄附子"), QStringLiteral("MHFZ"), QStringLiteral("0")));
    // This name and the next are a formula name followed by 证 and are left out, while 麻黄束表证 is a
    // syndrome in its own right and stays.
    list.append(alias(QStringLiteral("2"), 7, QStringLiteral("麻黄汤证"), QStringLiteral("MHTZ")));
    list.append(alias(QStringLiteral("2"), 8, QStringLiteral("麻黄丸证"), QStringLiteral("MHWZ")));
    list.append(alias(QStringLiteral("2"), 3, QStringLiteral("麻黄束表证"), QStringLiteral("MHSBZ")));
    // These 60 herbs push the entries that may be offered to 63, past the limit of 51. Their
    // initials begin with MH, so they also follow the three expected names when "MH" is searched.
    for (int i = 0; i < 60; ++i)
        list.append(alias(QStringLiteral("5"), 100 + i, QStringLiteral("麻黄变%1").arg(i), QStringLiteral("MHB%1").arg(i)));
    return list;
}

// Collects one role of every row, so the same helper reads the shown names by default and the page
// paths with PageRole.
QStringList entries(const KnowledgeLookup &lookup, int role = Qt::DisplayRole)
{
    QStringList out;
    for (int row = 0; row < lookup.rowCount(); ++row)
        out << lookup.index(row).data(role).toString();
    return out;
}

} // namespace

class TestKnowledgeLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookupOffersPagesOfSyndromesFormulasAndHerbs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("pages");
        // The initials MHT also begin MHTZ of 麻黄汤证, which is filtered out; the remaining match is
        // the formula alone.
        QTest::newRow("initials, any case") << "mht" << QStringList{"麻黄汤"} << QStringList{"/pre/1.html"};
        QTest::newRow("characters") << "束表" << QStringList{"麻黄束表证"} << QStringList{"/syn/3.html"};
        QTest::newRow("a herb and blanks around") << "  MH  " << QStringList{"麻黄", "麻黄汤", "麻黄束表证"}
                                                  << QStringList{"/herb/1.html", "/pre/1.html", "/syn/3.html"};
        QTest::newRow("found nowhere") << "XYZ" << QStringList{} << QStringList{};
        QTest::newRow("empty") << "  " << QStringList{} << QStringList{};
    }
    // Findings, points and TCM diagnoses have no page; neither has an entry
    // without exTag, nor a syndrome named after a formula.
    void lookupOffersPagesOfSyndromesFormulasAndHerbs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QStringList, pages);
        // The list is declared before the lookup and therefore outlives it.
        const AliasList list = knowledge();
        KnowledgeLookup lookup(list);
        lookup.search(text);
        // Only as many leading entries are compared as the row names, because "MH" also finds the
        // numbered herbs.
        QCOMPARE(entries(lookup).mid(0, names.size()), names);
        QCOMPARE(entries(lookup, KnowledgeLookup::PageRole).mid(0, pages.size()), pages);
        // With no expected names the comparisons above hold for any result, so the row count has
        // to be checked separately.
        if (names.isEmpty())
            QCOMPARE(lookup.rowCount(), 0);
    }

    void lookupStopsAt51Entries()
    {
        const AliasList list = knowledge();
        KnowledgeLookup lookup(list);
        lookup.search(QStringLiteral("麻黄"));
        // The 51 rows are 麻黄, 麻黄汤, 麻黄束表证 and the first 48 numbered herbs.
        QCOMPARE(lookup.rowCount(), 51);
        for (const QString &name : entries(lookup))
            QVERIFY2(!name.contains(QStringLiteral("证")) || name == QStringLiteral("麻黄束表证"), qPrintable(name));
        QCOMPARE(lookup.pageAt(0), QStringLiteral("/herb/1.html"));
        // An empty text drops the earlier result instead of leaving it on show.
        lookup.search(QString());
        QCOMPARE(lookup.rowCount(), 0);
    }

    void explanationPageOpensOnTheSiteOrLocally_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("local");
        // A site that is set wins over the local pages, and its link is built without asking
        // whether the page exists. Blanks around the site and a slash at its end must not show up
        // in the address.
        QTest::newRow("web site") << "http://kb.example.org" << "/syn/1.html" << "http://kb.example.org/syn/1.html" << false;
        QTest::newRow("web site with a slash") << "http://kb.example.org/cy/ " << "/pre/2.html" << "http://kb.example.org/cy/pre/2.html"
                                               << false;
        QTest::newRow("local page") << "" << "/syn/1.html" << "LOCAL/syn/1.html" << true;
        // Without a site a page has to exist locally. If it does not, the link is empty, invalid
        // and not local.
        QTest::newRow("local page missing") << "" << "/syn/2.html" << "" << false;
        QTest::newRow("outside the pages") << "" << "/../db/set.ini" << "" << false;
    }
    void explanationPageOpensOnTheSiteOrLocally()
    {
        QFETCH(QString, site);
        QFETCH(QString, page);
        QFETCH(QString, url);
        QFETCH(bool, local);
        QTemporaryDir root;
        const AppPaths paths(root.path());
        QVERIFY(QDir().mkpath(paths.knowledgePagesDir() + QStringLiteral("/syn")) && QDir().mkpath(paths.dbDir()));
        // Only 1.html is created under syn, which makes 2.html the missing page. The settings file
        // exists too, so the refusal of a path leading to it cannot be put down to a missing file.
        for (const QString &file : {paths.knowledgePagesDir() + QStringLiteral("/syn/1.html"), paths.settingsFile()}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const ExplanationLink link = ExplanationLink::of(site, paths, page);
        // The temporary folder is known only at run time, so the row holds LOCAL and the real
        // address is filled in here. Rows without the word are unchanged.
        url.replace(QLatin1String("LOCAL"), QUrl::fromLocalFile(paths.knowledgePagesDir()).toString());
        QCOMPARE(link.url.toString(), url);
        QCOMPARE(link.isValid(), !url.isEmpty());
        QCOMPARE(link.local, local);
    }
};

QTEST_MAIN(TestKnowledgeLookup)
#include "tst_knowledgelookup.moc"
