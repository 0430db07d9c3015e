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
    draft.safetyConfirmed = [question = m_orders.safetyQuestion()] {
        return question.isEmpty() || messages::service().confirm(QStringLiteral("提示"), question);
    };
    draft.prContent = m_orders.content();
    draft.fee = m_orders.fee();
    draft.orders = [&orders = m_orders](const OrderVisit &visit) { return orders.patentMedicineOrder(visit); };
    return draft;
}

void ConsultationVisit::save()
{
    m_patients.saveConsultation(draft());
}

void ConsultationVisit::takeOver(const QString &outpatNum, qint64 doctorId)
{
    if (doctorId != 0 && doctorId != m_session.login().UserId.toLongLong())
        return;
    m_consultation.clear();
    if (const Result<void> taken = m_patients.takeVisit(outpatNum); !taken) {
        ShowMessage(TDMServer::NetworkErrorText);
        return;
    }
    if (const Result<void> loaded = m_consultation.loadVisit(outpatNum); !loaded)
        ShowMessage(loaded.error());
}
