// 治疗方剂 (the formula editor) — renders `FormulaEditor`
#pragma once

#include "rx/FormulaEditor.h"
#include "rx/FormulaStore.h"

#include <QDialog>

class ClickLabel;
class ClinicSession;
class PrescriptionOrders;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TAcuFra;
class TPreAdjustFra;
class TPreHerFra;

// The formula editor "治疗方剂": the reference formulas of a syndrome on the
// left, the tabs of the formula, a second formula and the acupoints, the
// adjustments for the patient's findings, the safety warnings of its herbs, and
// the buttons that put the herbs on the pads. It renders a FormulaEditor and
// forwards what the user does.
class TPreFrm : public QDialog
{
    Q_OBJECT
public:
    TPreFrm(ClinicSession &session, PrescriptionOrders &orders, QWidget *parent = nullptr);

    // Loads what an opener chose and shows the window under `title`.
    void openFormula(const FormulaOpening &opening, const QString &title = QStringLiteral("治疗方剂"));

    const FormulaEditor &editor() const { return m_editor; }

Q_SIGNALS:
    // "应用本方" with a syndrome: it goes to the consultation's diagnoses.
    void syndromeApplied(int synId, const QString &name);
    // Herbs went to the pads; the first pad is to be shown.
    void herbsApplied();

private:
    QWidget *buildReferenceList();
    QWidget *buildFormulaPage(int tab);
    QWidget *buildUsage(int tab, QWidget *parent);
    QWidget *buildAcupointPage();
    QWidget *buildAdjustments();
    QWidget *buildBottomBar();
    void render();
    void renderUsage(int tab);
    void renderWarnings();
    void selectTab(int tab);
    void selectReference(int index);
    void editUsage(int tab);
    void apply();
    void combine();
    void closeEditor();

    ClinicSession &m_session;
    PrescriptionOrders &m_orders;
    FormulaEditor m_editor;
    FormulaOpening m_opening;
    QList<ReferenceFormula> m_references;

    QLabel *pnlTitle;
    QWidget *pnlRelPreLst;
    QList<ClickLabel *> arrLblPre;
    QList<ClickLabel *> arrTab;
    QStackedWidget *pcPre;
    QList<TPreHerFra *> arrHer;
    QList<TPreHerFra *> arrHer_2;
    QList<QList<QComboBox *>> arrUsage; // per tab: dose count, usage, frequency, meal timing, decoction
    QWidget *pnlAdjust;
    QList<TPreAdjustFra *> arrHerbAdjust;
    QList<TAcuFra *> arrAcu;
    QLineEdit *edtAcuUseway;
    QLabel *lblHint;
    ClickLabel *pnlHF;
    ClickLabel *pnlSave;
};
