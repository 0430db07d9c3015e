// cytool print: a stored visit printed through the workstation's page layout,
// with the visit's own clinic, day, doctor, diagnosis and orders.
#include "PdfText.h"
#include "catalogue/ContentCodec.h"
#include "kb/DemoSeeder.h"
#include "records/RecordsService.h"
#include "rx/PatentMedicineOrder.h"
#include "support/KnowledgeWorld.h"
#include "support/ProgramRun.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes the first item in catalogue order that is in use and has a name, since the name is later
// looked for on the page. Null when the class has no such item.
const CatalogueItem *firstOfClass(const HerbPriceCatalogue &catalogue, QStringView classId)
{
    for (const CatalogueItem &item : catalogue.items()) {
        if (item.classId == classId && item.inUse && !item.name.isEmpty())
            return &item;
    }
    return nullptr;
}

} // namespace

class TestPrintTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows added here are global test data, so the test below runs once for each server row.
    void initTestCase_data() { testsupport::addServerRows(); }

    // The visit is stored through the services in this process and printed by cytool in another.
    // The two share nothing but the database and the settings file, so whatever appears on the
    // page was read back from storage.
    void printsAStoredVisit()
    {
        CY_KNOWLEDGE_WORLD(world);
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        const QString ini = world.installationSettings();
        QVERIFY(!ini.isEmpty());

        TDMServer &db = world.session().db();
        // The doctor's id is looked up rather than assumed, because the page must later show the
        // seeded doctor's name.
        Result<ResultSet> doctor = db.query(Sql(QStringLiteral("SELECT id FROM [user] WHERE shopId = 1")));
        QVERIFY(doctor && !doctor->eof());
        const qint64 doctorId = doctor->value(QStringLiteral("id")).toLongLong();
        records::RecordsService clinic(db, world.cipher(), {1, doctorId});
        const Result<records::OpenedVisit> opened =
            clinic.openVisit({0, records::PatientEntry{QStringLiteral("赵六"), QStringLiteral("女"), 41, QStringLiteral("13912345678"), 5678, {}}, doctorId});
        QVERIFY2(opened, qPrintable(opened.error()));

        const HerbPriceCatalogue &catalogue = world.session().prices();
        // Names and prices come from the seeded catalogue, so the checks below compare with
        // whatever it holds.
        const CatalogueItem *treatment = firstOfClass(catalogue, u"3");
        const CatalogueItem *medicine = firstOfClass(catalogue, u"2");
        QVERIFY(treatment && medicine);
        // Each herb is given by id, dose and price; the ids are resolved by name in the knowledge
        // of this world.
        content::HerbPiece herbs{u'1', {{world.herbId(QStringLiteral("麻黄")), QStringLiteral("9"), QStringLiteral("0.50")},
                                        {world.herbId(QStringLiteral("桂枝")), QStringLiteral("6"), QStringLiteral("0.30")}}, {}};
        herbs.usage.days = QStringLiteral("3");
        const content::TherapyPiece therapy{{{treatment->id, QStringLiteral("1"), treatment->price.toString()}}, QStringLiteral("留针30分钟")};
        // The order is filled through its table model: the medicine is picked first, then its
        // package count is set to 2 in row 0.
        PatentMedicineOrder patent(catalogue);
        QVERIFY(patent.pick(*medicine, 0));
        QVERIFY(patent.setData(patent.index(0, PatentMedicineOrder::Packages), QStringLiteral("2")));
        // The middle piece stays empty; the visit holds herbs and a therapy, with the patent
        // medicine passed separately.
        records::Consultation consultation{QStringLiteral("风寒感冒"), {}, content::joinVisit(content::write(herbs), {}, content::write(therapy)),
                                           Money::fromYuan(30), patent.medicines()};
        const Result<records::OpenedVisit> saved = clinic.saveConsultation(opened->outpatNum, opened->patId, consultation);
        QVERIFY2(saved, qPrintable(saved.error()));
        // Reprinted on a later day: the page keeps the visit's own day.
        QVERIFY(db.write(Sql(QStringLiteral("UPDATE his_reg_a SET wrDate = ? WHERE outpatNum = ?"),
                             {QDateTime(QDate(2025, 3, 4), QTime(10, 0)), saved->outpatNum})));

        QTemporaryDir dir;
        // The order of the text does not matter here, so it is read without the page layout and
        // searched as one string.
        const QString pdf = dir.filePath(QStringLiteral("visit.pdf"));
        const testsupport::ProgramRun run = testsupport::runProgram(
            QStringLiteral(CYTOOL_PATH), {"print", "--settings", ini, "--visit", saved->outpatNum, "--pdf", pdf});
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        const QString text = pdftext::lines(pdf, false).join(u'\n');
        // The title 针灸单 was never entered above; it comes from the printing itself and shows that
        // the therapy got its order form.
        for (const QString &shown : {kb::DemoClinic::ClinicName, kb::DemoClinic::DoctorName, QStringLiteral("赵六"),
                                     QStringLiteral("风寒感冒"), QStringLiteral("2025-03-04"), QStringLiteral("麻黄"),
                                     QStringLiteral("桂枝"), medicine->name, QStringLiteral("针灸单"), treatment->name,
                                     QStringLiteral("留针30分钟")})
            QVERIFY2(text.contains(pdftext::byGlyph(shown)), qPrintable(shown));

        // With more than one page, the first picture takes the given name and the next one gets
        // "-2" before the suffix. 297 / 210 is about 1.414, and the tolerance of 0.01 leaves room
        // for rounding to whole pixels.
        const QString png = dir.filePath(QStringLiteral("visit.png"));
        const testsupport::ProgramRun pictures = testsupport::runProgram(
            QStringLiteral(CYTOOL_PATH), {"print", "--settings", ini, "--visit", saved->outpatNum, "--png", png, "--paper", "A4"});
        QVERIFY2(pictures.exitCode == 0, pictures.errors.constData());
        const QImage first(png);
        QVERIFY(qAbs(double(first.height()) / first.width() - 297.0 / 210) < 0.01);
        QVERIFY(!QImage(dir.filePath(QStringLiteral("visit-2.png"))).isNull());

        // The PDF of the first run still exists at this path, so the exit code and the message are
        // what is checked: 2, with the unknown number named in the error text.
        const testsupport::ProgramRun missing = testsupport::runProgram(
            QStringLiteral(CYTOOL_PATH), {"print", "--settings", ini, "--visit", "19990101001-1", "--pdf", pdf});
        QCOMPARE(missing.exitCode, 2);
        QVERIFY(QString::fromUtf8(missing.errors).contains(QStringLiteral("19990101001-1")));
    }
};

// Comparing by glyph loads a font, which needs a GUI application.
QTEST_MAIN(TestPrintTool)
#include "tst_printtool.moc"
