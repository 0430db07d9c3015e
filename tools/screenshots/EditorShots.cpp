#include "Shots.h"

#include "app/FormulaEditorLink.h"
#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "consult/ConsultationPresenter.h"
#include "rx/ui/TPreFrm.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"

#include <QLabel>

// The formula editor after the demo login: a syndrome card's formula with two
// adjustments for the entered findings applied, which bring an incompatible
// pair the editor warns of, and its acupoints; the reference formulas of a
// syndrome chip with a prescription on the first pad to combine with.
namespace {

// Clicks the button of the adjustment that answers these findings.
bool applyAdjustment(TPreFrm &editor, const QString &findings)
{
    for (QLabel *label : editor.findChildren<QLabel *>(QStringLiteral("lblSym"))) {
        if (label->isVisibleTo(&editor) && label->text() == findings + QStringLiteral("：")) {
            Q_EMIT label->parentWidget()->findChild<ClickLabel *>(QStringLiteral("pnlAdd"))->clicked();
            return true;
        }
    }
    return false;
}

} // namespace

bool shootEditor(ShotSheet &sheet)
{
    DemoWorkstation demo;
    if (!demo.ready())
        return false;
    Workstation &workstation = demo.workstation();
    ConsultationPresenter &presenter = workstation.consultation();
    workstation.session().setPatient({0, QStringLiteral("赵敏"), QStringLiteral("女"), QStringLiteral("56")});

    bool ok = enterFindings(presenter, {QStringLiteral("胃脘冷痛"), QStringLiteral("腹痛喜温喜按"), QStringLiteral("呕吐清水"), QStringLiteral("畏寒"),
                                QStringLiteral("舌淡"), QStringLiteral("脉沉迟")});
    // 畏寒 as the primary finding brings the syndrome's acupoints.
    const QList<analysis::Finding> &symptoms = presenter.findings().area(analysis::Area::Symptom);
    const auto cold = std::find_if(symptoms.begin(), symptoms.end(), [](const analysis::Finding &f) { return f.label == u"畏寒"; });
    ok = ok && cold != symptoms.end();
    if (ok)
        presenter.clickFinding(analysis::Area::Symptom, cold->id, cold->classId);
    const QList<SyndromeCard> &cards = presenter.result().cards;
    const auto card = std::find_if(cards.begin(), cards.end(), [](const SyndromeCard &c) { return c.name == u"脾胃虚寒证"; });
    ok = ok && card != cards.end();
    if (!ok)
        return false;
    presenter.openCardFormula(int(card - cards.begin()), 1);
    TPreFrm *editor = workstation.formulas().window();
    ok = editor && applyAdjustment(*editor, QStringLiteral("呕吐清水")) && applyAdjustment(*editor, QStringLiteral("畏寒"));
    ok = ok && sheet.save(editor, QStringLiteral("editor-adjusted"));
    if (auto *acupoints = editor ? editor->findChild<ClickLabel *>(QStringLiteral("tabAcu")) : nullptr; acupoints && acupoints->isVisible()) {
        Q_EMIT acupoints->clicked();
        ok = ok && sheet.save(editor, QStringLiteral("editor-acupoints"));
    } else {
        ok = false;
    }
    if (editor)
        Q_EMIT editor->findChild<ClickLabel *>(QStringLiteral("pnlSave"))->clicked();

    const QString synId = QString::number(card->id);
    ok = ok && presenter.addDiagnosis(QStringLiteral("10"), synId, QStringLiteral("脾胃虚寒证"));
    presenter.clickFinding(analysis::Area::Diagnosis, synId, QStringLiteral("10"));
    ok = ok && editor && sheet.save(editor, QStringLiteral("editor-reference"));
    return ok;
}
