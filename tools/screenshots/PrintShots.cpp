/*
 * Fills one consultation step by step and takes three pictures from it: a page of the main window,
 * the print preview and a rendered PDF page. Patient and visit are set first, the findings lead to
 * syndrome cards, the first card becomes the diagnosis, and the pad and the patent medicines are
 * filled before the preview is requested. The PDF is written from the preview's own document. A
 * failed step clears the flag, which skips the saves after it.
 */
#include "Shots.h"

#include "app/OrderPrinting.h"
#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "consult/ConsultationPresenter.h"
#include "print/PrintFiles.h"
#include "print/ui/TPrintRPFrm.h"
#include "rx/PatentMedicineOrder.h"
#include "rx/PrescriptionOrders.h"
#include "rx/TreatmentKnowledge.h"
#include "session/ClinicSession.h"

#include <QProcess>
#include <QTemporaryDir>

// A consultation with a diagnosis, a classic formula on the first pad and two
// patent medicines: the patent-medicine page, the print preview of the prescription
// and the first page of its PDF file as a PDF reader renders it.
namespace {

// Looks for an alias of type "6" with exactly this name and loads the herbs by its id. The first
// match decides: if it yields no herbs, later aliases are not tried.
bool addFormula(Workstation &w, const QString &name)
{
    ClinicSession &s = w.session();
    for (const TAliease &a : s.knowledge().aliases().items()) {
        if (a.types == u"6" && a.name == name) {
            const auto herbs = treatments::GetPre(s.db(), s.sqlLiteTag(), s.cipher(), a.id);
            // A formula that loads but adds no herb to the pad counts as a failure too.
            return herbs && w.orders().pad(1).addHerbs(*herbs) > 0;
        }
    }
    return false;
}

bool addMedicine(PatentMedicineOrder &order, const QString &text, const QString &packages, const QString &frequency)
{
    const QList<OrderSearchEntry> found = order.search(text);
    // The count before the pick is the index of the row to be added: with one medicine in the
    // order it is 1, the second row.
    const int row = order.itemCount();
    // The order of the chain matters, since the row has to exist before its packages and frequency
    // can be set.
    return !found.isEmpty() && order.pick(found.first(), row)
        && order.setData(order.index(row, PatentMedicineOrder::Packages), packages)
        && order.setData(order.index(row, PatentMedicineOrder::Frequency), frequency);
}

} // namespace

bool shootPrinting(ShotSheet &sheet)
{
    DemoWorkstation demo;
    if (!demo.ready())
        return false;
    Workstation &workstation = demo.workstation();
    TMainWinFrm &main = workstation.mainWindow();
    ClinicSession &session = workstation.session();
    session.setPatient({7, QStringLiteral("李梅"), QStringLiteral("女"), QStringLiteral("32"), QStringLiteral("13912345678")});
    session.setVisit({QStringLiteral("20261214003-57")});
    ConsultationPresenter &presenter = workstation.consultation();
    bool ok = enterFindings(presenter, {QStringLiteral("恶寒重发热轻"), QStringLiteral("无汗"), QStringLiteral("头痛"), QStringLiteral("脉浮紧")});
    const QList<SyndromeCard> &cards = presenter.result().cards;
    // Cards exist once the findings are entered; the empty test guards first().
    ok = ok && !cards.isEmpty() && presenter.addDiagnosis(QStringLiteral("10"), QString::number(cards.first().id), cards.first().name);
    ok = ok && addFormula(workstation, QStringLiteral("桂枝汤"));
    PrescriptionPad &pad = workstation.orders().pad(1);
    pad.setUsage({QStringLiteral("6"), QStringLiteral("口服"), QStringLiteral("每日1剂，水煎400ml，分2次服"), QStringLiteral("餐后"),
                  QStringLiteral("代煎汤剂")});
    PatentMedicineOrder &patent = workstation.orders().patent();
    // The search words are general, and the first medicine found for each is taken.
    ok = ok && addMedicine(patent, QStringLiteral("颗粒"), QStringLiteral("2"), QStringLiteral("每日三次"));
    ok = ok && addMedicine(patent, QStringLiteral("丸"), QStringLiteral("1"), QStringLiteral("每日两次"));

    main.showOrderPage(TMainWinFrm::OrderPage::PatentMedicine);
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("rx-patent-1366x768"));

    TPrintRPFrm &preview = workstation.printing().preview(OrderPrinting::Document::Prescription);
    ok = ok && sheet.save(&preview, QStringLiteral("print-preview"));

    // The folder is deleted when the function returns, so the rendered page has to be loaded
    // before that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    ok = ok && printfiles::writePdf(pdf, {preview.document()}, Paper::A5);
    const QString rendered = dir.filePath(QStringLiteral("page"));
    // With -singlefile pdftoppm writes the first page and adds no page number, so the root "page"
    // gives page.png. execute waits for the program to end and returns a negative value if it
    // cannot start, which fails the comparison as well.
    ok = ok && QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                              QStringLiteral("-singlefile"), pdf, rendered}) == 0;
    // A file that cannot be read gives a null image, which saveImage turns into a failure.
    return ok && sheet.saveImage(QImage(rendered + QStringLiteral(".png")), QStringLiteral("print-pdf-page"));
}
