/*
 * Joins the consultation, the order forms and the patient panel for saving, taking over and
 * importing a visit. draft() gathers what a save would store, and snapshot() reduces it to one
 * string. Comparing that string with m_settled, set after a successful save or a takeover, tells
 * whether findings would be lost.
 */
#include "app/ConsultationVisit.h"

#include "consult/ConsultationPresenter.h"
#include "data/TDMServer.h"
#include "engine/Analysis.h"
#include "session/ClinicSession.h"
#include "session/OrderForms.h"
#include "widgets/MessageService.h"

ConsultationVisit::ConsultationVisit(ClinicSession &session, ConsultationPresenter &consultation, OrderForms &orders,
                                     records::PatientPanel &patients)
    : m_session(session)
    , m_consultation(consultation)
    , m_orders(orders)
    , m_patients(patients)
{
}

records::ConsultationDraft ConsultationVisit::draft() const
{
    const analysis::Findings &findings = m_consultation.findings().findings();
    QString primaryId;
    QString diagnoses;
    records::ConsultationDraft draft;
    draft.symIds = analysis::GetMed(findings, primaryId, diagnoses);
    draft.tcmDisease = analysis::GetMed_1(findings);
    draft.blockingMessage = m_orders.blockingMessage();
    // The question is fixed now but asked only when the panel calls this function, so building a
    // draft for a snapshot opens no dialog. An empty question counts as confirmed.
    draft.safetyConfirmed = [question = m_orders.safetyQuestion()] {
        return question.isEmpty() || messages::service().confirm(QStringLiteral("提示"), question);
    };
    draft.prContent = m_orders.content();
    draft.fee = m_orders.fee();
    draft.patentMedicines = m_orders.patentMedicineOrder();
    return draft;
}

// The findings string and the orders, as they would be saved.
QString ConsultationVisit::snapshot() const
{
    const records::ConsultationDraft saving = draft();
    return saving.symIds + u'\n' + saving.prContent;
}

bool ConsultationVisit::hasUnsavedFindings() const
{
    // m_settled starts empty while a snapshot contains at least the line break, so the first
    // findings entered always count as unsaved.
    return !m_consultation.findings().isEmpty() && snapshot() != m_settled;
}

bool ConsultationVisit::mayReplaceFindings() const
{
    return !hasUnsavedFindings()
        || messages::service().confirm(QStringLiteral("提示"), QStringLiteral("当前病历尚未保存，确定放弃吗？"));
}

void ConsultationVisit::save()
{
    // Taken before the panel runs, and kept only on success, so a failed save still leaves the
    // findings marked as unsaved.
    const QString saving = snapshot();
    if (m_patients.saveConsultation(draft()))
        m_settled = saving;
}

bool ConsultationVisit::takeOver(const QString &outpatNum)
{
    if (!mayReplaceFindings())
        return false;
    // The panel goes first: if it fails, the consultation has not been touched yet.
    if (const Result<void> taken = m_patients.takeVisit(outpatNum); !taken) {
        ShowMessage(taken.failure().kind == Failure::Kind::Refused ? taken.error() : TDMServer::NetworkErrorText);
        return false;
    }
    m_consultation.clear();
    if (const Result<void> loaded = m_consultation.loadVisit(outpatNum); !loaded)
        ShowMessage(loaded.error());
    else if (const Result<StoredPatentOrder> patent = m_patients.patentMedicineOrder(outpatNum); !patent)
        ShowMessage(TDMServer::NetworkErrorText);
    else
        m_orders.loadStoredOrders(*patent);
    // Set even when loading failed, because the panel already has the visit; the state now shown
    // becomes the new baseline.
    m_settled = snapshot();
    return true;
}

bool ConsultationVisit::importRecord(const QString &symIds, const QString &prContent)
{
    if (!mayReplaceFindings())
        return false;
    // m_settled is left alone, so imported findings that differ from it count as unsaved.
    m_consultation.loadStored(symIds, prContent);
    return true;
}
