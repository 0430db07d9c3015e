/*
 * Fills two prescription pads with a formula and extra herbs each, then pictures both pads, the
 * therapy page and its scheme tree. Names are first turned into ids through the alias and price
 * lists, and the pads work with those ids. Both pads are filled before the first picture, and at
 * least one warning must have arisen by then, or no picture is saved. The tree comes last because
 * it fills while the event loop runs and has to be waited for.
 */
#include "Shots.h"

#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "rx/PrescriptionOrders.h"
#include "rx/PrescriptionPad.h"
#include "rx/TreatmentKnowledge.h"
#include "rx/ui/TOpeTreeFrm.h"
#include "session/ClinicSession.h"

#include <QTreeWidget>

// The prescription pads after the demo login: a classic formula on the first
// pad with a herb typed in that forms an incompatible pair, a second formula on
// the second pad with a counteracting herb; the therapy order filled from a
// scheme of the tree shown in place of the syndrome panel.
namespace {

// Succeeds when the formula could be loaded and at least one herb went onto the pad.
bool addFormula(Workstation &w, PrescriptionPad &pad, const QString &preId)
{
    ClinicSession &s = w.session();
    const auto herbs = treatments::GetPre(s.db(), s.sqlLiteTag(), s.cipher(), preId);
    return herbs && pad.addHerbs(*herbs) > 0;
}

// Returns the id of the first alias of type "6" with exactly this name, or an empty string when
// there is none.
QString formulaId(Workstation &w, const QString &name)
{
    for (const TAliease &a : w.session().knowledge().aliases().items()) {
        if (a.types == u"6" && a.name == name)
            return a.id;
    }
    return {};
}

// The same kind of lookup in the price list, limited to class "1"; names are compared whole, so a
// herb listed under a longer name is not found.
QString herbId(Workstation &w, const QString &name)
{
    for (const CatalogueItem &item : w.session().prices().items()) {
        if (item.classId == u"1" && item.name == name)
            return item.id;
    }
    return {};
}

} // namespace

bool shootPrescriptions(ShotSheet &sheet)
{
    DemoWorkstation demo;
    if (!demo.ready())
        return false;
    Workstation &workstation = demo.workstation();
    TMainWinFrm &main = workstation.mainWindow();
    workstation.session().setPatient({7, QStringLiteral("李梅"), QStringLiteral("女"), QStringLiteral("32")});
    PrescriptionOrders &orders = workstation.orders();

    PrescriptionPad &first = orders.pad(1);
    bool ok = addFormula(workstation, first, formulaId(workstation, QStringLiteral("桂枝汤")));
    // 桂枝汤 contains 甘草, which the classical incompatibility rules set against 海藻.
    ok = ok && first.pickHerb(herbId(workstation, QStringLiteral("海藻")));
    ok = ok && first.pickHerb(herbId(workstation, QStringLiteral("制附子")));
    first.setUsage({QStringLiteral("6"), QStringLiteral("口服"), QStringLiteral("每日1剂，水煎400ml，分2次服"), QStringLiteral("餐后"),
                    QStringLiteral("代煎汤剂")});
    orders.showSecondPad();
    PrescriptionPad &second = orders.pad(2);
    ok = ok && addFormula(workstation, second, formulaId(workstation, QStringLiteral("失笑散")));
    // 红参 is a form of ginseng, which the classical rules set against the 五灵脂 in 失笑散.
    ok = ok && second.pickHerb(herbId(workstation, QStringLiteral("红参")));
    ok = ok && second.pickHerb(herbId(workstation, QStringLiteral("红花")));
    second.setUsage({QStringLiteral("3"), QStringLiteral("口服"), QStringLiteral("每日1剂，水煎400ml，分2次服"), QStringLiteral("餐前"),
                     QStringLiteral("不代煎")});
    // The pads are meant to be seen with a conflict, so a run without warnings fails here.
    ok = ok && !orders.warnings().isEmpty();

    main.showOrderPage(TMainWinFrm::OrderPage::FirstPad);
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("rx-pad1-1366x768"));
    main.showOrderPage(TMainWinFrm::OrderPage::SecondPad);
    ok = ok && sheet.saveAt(&main, QSize(1920, 1080), QStringLiteral("rx-pad2-1920x1080"));

    main.showOrderPage(TMainWinFrm::OrderPage::Therapy);
    auto *tree = main.findChild<TOpeTreeFrm *>();
    auto *tv = tree ? tree->findChild<QTreeWidget *>(QStringLiteral("tvOpe")) : nullptr;
    // The pointer is tested before the wait, since the lambda uses it unchecked. The wait ends
    // with the first top-level item or after the default 20 seconds.
    ok = ok && tv && ShotSheet::waitUntil([tv] { return tv->topLevelItemCount() > 0; });
    // Without the recursive flag only top-level items would be compared, and a scheme inside a
    // group would be missed.
    const auto schemes = tv ? tv->findItems(QStringLiteral("失眠针灸方"), Qt::MatchExactly | Qt::MatchRecursive) : QList<QTreeWidgetItem *>();
    ok = ok && !schemes.isEmpty();
    // first() needs a non-empty list, and a true flag also means that the tree was found.
    if (ok) {
        tv->setCurrentItem(schemes.first());
        tree->addScheme(schemes.first());
    }
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("rx-therapy-1366x768"));
    ok = ok && sheet.save(tree, QStringLiteral("rx-tree"));
    return ok;
}
