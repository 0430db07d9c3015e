#pragma once

#include "consult/ScreenLinks.h"

#include <QPointer>

#include <functional>

class ClinicSession;
class ConsultationPresenter;
class PrescriptionOrders;
class TPreFrm;
struct FormulaOpening;

// The consultation's chosen formulas opened in the formula editor, which is
// made on first use and kept. A formula group and a card pass their syndrome
// (never the group's own row) and the findings the adjustments are met by.
class FormulaEditorLink : public FormulaOpener
{
public:
    // `created` wires a new editor window (its diagnosis and pad signals).
    FormulaEditorLink(ClinicSession &session, ConsultationPresenter &consultation, PrescriptionOrders &orders, QWidget *owner,
                      std::function<void(TPreFrm &)> created);

    void openFormulaGroup(const FormulaSlot &slot, const QString &synName, const QString &primaryId) override;
    void openCardFormula(const SyndromeCard &card, int line, const QString &primaryId) override;
    void openReferenceFormulas(int synId, const QString &title, const QString &primaryId) override;

    // The editor window, once it was opened.
    TPreFrm *window() const { return m_window; }

private:
    FormulaOpening opening(const QString &primaryId) const;
    void open(const FormulaOpening &opening, const QString &title);

    ClinicSession &m_session;
    ConsultationPresenter &m_consultation;
    PrescriptionOrders &m_orders;
    QWidget *m_owner;
    std::function<void(TPreFrm &)> m_created;
    QPointer<TPreFrm> m_window;
};
