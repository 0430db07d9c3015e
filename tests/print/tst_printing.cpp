// The printed page: items three to a line, lines of their own for "--" items,
// usage that stays inside the page, the paper's proportions, pictures that are
// never overwritten, PDF pages whose text names the patient and the herbs, and
// a print with no printer reported as a failure.
#include "PdfText.h"
#include "print/PrintFiles.h"
#include "print/ui/TPrintRPFrm.h"
#include "support/RecordingMessages.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

PrintDocument document(const QString &foodHer, const QString &useway = QString())
{
    TPerFood entry;
    entry.FoodHer = foodHer;
    entry.Useway = useway;
    return {{QStringLiteral("澄砚示范中医馆"), QStringLiteral("20261214001-7"), QDate(2026, 12, 14), QStringLiteral("王小明"),
             QStringLiteral("男"), QStringLiteral("34"), QStringLiteral("13800001234"), QStringLiteral("风寒感冒"),
             QStringLiteral("李医生")},
            QStringLiteral("处方"),
            {entry},
            QStringLiteral("54"),
            QDateTime(QDate(2026, 12, 14), QTime(9, 30))};
}

// For each name, the index of the line that holds it (-1 when none does).
QList<int> linesOf(const QStringList &lines, const QStringList &names)
{
    QList<int> at;
    for (const QString &name : names) {
        const QString glyphs = pdftext::byGlyph(name);
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(glyphs); });
        at << (it == lines.end() ? -1 : int(it - lines.begin()));
    }
    return at;
}

bool isBlank(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return false;
        }
    }
    return true;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing (package poppler-utils, installed by scripts/setup)");
    }

    // Which line each item lands on, read back from the PDF: the same page the preview shows.
    void itemLines_data()
    {
        QTest::addColumn<QString>("foodHer");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("line"); // the line of each name, counted from the first
        QTest::newRow("seven herbs: three lines") << QStringLiteral("麻黄,9,g|桂枝,6,g|杏仁,9,g|甘草,3,g|生姜,9,g|大枣,4,枚|葛根,12,g")
                                                 << QStringList{"麻黄", "桂枝", "杏仁", "甘草", "生姜", "大枣", "葛根"}
                                                 << QList<int>{0, 0, 0, 1, 1, 1, 2};
        QTest::newRow("a -- item starts its own line")
            << QStringLiteral("1、板蓝根颗粒--,3,盒| 用法：--10,g，,口服(每日三次)|2、银翘片--,2,瓶| 用法：--4,片，,口服")
            << QStringList{"板蓝根颗粒", "用法：", "银翘片"} << QList<int>{0, 1, 2};
        QTest::newRow("no items") << QString() << QStringList{"（以下为空白）"} << QList<int>{0};
        QTest::newRow("a one-part item takes a column without text") << QStringLiteral("黄芪,30,g|残缺|当归,6,g|白术,9,g")
                                                                     << QStringList{"黄芪", "当归", "白术"} << QList<int>{0, 0, 1};
    }
    void itemLines()
    {
        QFETCH(QString, foodHer);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, line);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        QVERIFY(printfiles::writePdf(pdf, {document(foodHer, QStringLiteral("6剂，|口服，每日1剂"))}, Paper::A5));
        const QStringList lines = pdftext::lines(pdf, true);
        QVERIFY(!lines.isEmpty());
        QList<int> at = linesOf(lines, names);
        QVERIFY2(!at.contains(-1), qPrintable(lines.join(u'\n')));
        const int first = at.first();
        for (int &i : at)
            i -= first;
        QCOMPARE(at, line);
        for (const QString &shown : {QStringLiteral("王小明"), QStringLiteral("20261214001-7"), QStringLiteral("风寒感冒"),
                                     QStringLiteral("李医生"), QStringLiteral("2026-12-14"), QStringLiteral("￥54")})
            QVERIFY2(lines.join(u'\n').contains(pdftext::byGlyph(shown)), qPrintable(shown));
    }

    // A usage text longer than a line wraps instead of running off the page.
    void longUsageStaysInsideThePage()
    {
        const QString usage = QStringLiteral("每日1剂，水煎400ml，分早晚两次温服，服药期间忌食生冷油腻辛辣之物，避风寒，注意休息，"
                                             "如有不适请及时复诊，孕妇及哺乳期妇女请遵医嘱");
        const QImage page = printfiles::render(document(QStringLiteral("麻黄,9,g"), usage), Paper::A5);
        const int margin = page.width() / 20;
        QVERIFY(isBlank(page, QRect(page.width() - margin, 0, margin, page.height())));
        QVERIFY(!isBlank(page, QRect(0, 0, page.width(), page.height() / 2)));
    }

    void pageHasThePapersProportions()
    {
        const QImage a5 = printfiles::render(document(QStringLiteral("麻黄,9,g")), Paper::A5);
        const QImage a4 = printfiles::render(document(QStringLiteral("麻黄,9,g")), Paper::A4);
        QVERIFY(qAbs(double(a5.height()) / a5.width() - 210.0 / 148) < 0.01);
        QVERIFY(qAbs(double(a4.width()) / a5.width() - 210.0 / 148) < 0.01);
        QCOMPARE(printfiles::paperNamed(QStringLiteral("a4")), Paper::A4);
        QCOMPARE(printfiles::paperNamed(QStringLiteral("letter")), Paper::A5);
    }

    // Named by time and outpatient number in a folder made when missing; a
    // second save in the same second gets a name of its own.
    void picturesAreNeverOverwritten()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("PR"));
        const QImage page = printfiles::render(document(QStringLiteral("麻黄,9,g")), Paper::A5, 30);
        const QDateTime at(QDate(2026, 12, 14), QTime(9, 30, 5));
        const Result<QString> first = printfiles::savePicture(page, folder, QStringLiteral("20261214001-7"), at);
        const Result<QString> second = printfiles::savePicture(page, folder, QStringLiteral("20261214001-7"), at);
        QVERIFY2(first, qPrintable(first.error()));
        QVERIFY2(second, qPrintable(second.error()));
        QCOMPARE(QFileInfo(*first).fileName(), QStringLiteral("20261214-093005-20261214001-7.png"));
        QCOMPARE(QFileInfo(*second).fileName(), QStringLiteral("20261214-093005-20261214001-7-2.png"));
        QVERIFY(!QImage(*first).isNull());
        // A number read from a damaged row names no path outside the folder.
        const Result<QString> odd = printfiles::savePicture(page, folder, QStringLiteral("../../x/y"), at);
        QVERIFY(odd);
        QCOMPARE(QFileInfo(*odd).absolutePath(), QDir(folder).absolutePath());
    }

    void unwritablePdfIsReported()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const Result<void> written = printfiles::writePdf(dir.filePath(QStringLiteral("file/page.pdf")),
                                                          {document(QStringLiteral("麻黄,9,g"))}, Paper::A5);
        QVERIFY(!written);
        QVERIFY(!written.error().isEmpty());
    }

    // "打印" without a printer tells why and reports no success; the preview
    // keeps the paper chosen.
    void previewWithoutPrinter()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer");
        RecordingMessages messages;
        QString stored = QStringLiteral("A4");
        TPrintRPFrm preview(QDir::tempPath(), [&stored] { return stored; }, [&stored](const QString &p) { stored = p; });
        preview.showDocument(document(QStringLiteral("麻黄,9,g")));
        QCOMPARE(preview.paper(), Paper::A4);
        QVERIFY(qAbs(double(preview.picture().height()) / preview.picture().width() - 297.0 / 210) < 0.01);
        QVERIFY(!preview.print());
        QCOMPARE(messages.standard.size(), 1);
        QVERIFY(messages.standard.first().startsWith(QStringLiteral("打印出现错误，错误原因：")));
        auto *paper = child<QComboBox>(&preview, QStringLiteral("cbbPaper"));
        paper->setCurrentText(QStringLiteral("A5"));
        QCOMPARE(stored, QStringLiteral("A5"));
        QCOMPARE(preview.paper(), Paper::A5);
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
