#pragma once

#include "records/PatientPanel.h"

class ClinicSession;
class ConsultationPresenter;
class OrderForms;

// Where the consultation and the patient panel meet the visit:
// saving gathers what the visit stores from the consultation (the findings
// string, the diagnoses) and the order forms (blocking messages, content,
// amount, the patent-medicine order) and has the panel store it; taking a
// visit over loads a visit opened elsewhere into the panel and the consultation.
// Whatever would replace findings not yet saved asks the user first.
class ConsultationVisit
{
public:
    ConsultationVisit(ClinicSession &session, ConsultationPresenter &consultation, OrderForms &orders,
                      records::PatientPanel &patients);

    records::ConsultationDraft draft() const;
    // Save of the visit.
    void save();
    // A visit of the visit list, the records or the front desk, by its outpatient
    // number, under the doctor rule of the records; the user is told a refusal.
    // True when the visit was taken over.
    bool takeOver(const QString &outpatNum);
    // The findings and orders of a past visit into the consultation; the open
    // visit stays, so that the next save stores them there. True when loaded.
    bool importRecord(const QString &symIds, const QString &prContent);
    // Findings were entered or changed since the visit was taken over or saved.
    bool hasUnsavedFindings() const;

private:
    QString snapshot() const;
    // True when no unsaved findings would be lost, or the user agrees to lose them.
    bool mayReplaceFindings() const;

    ClinicSession &m_session;
    ConsultationPresenter &m_consultation;
    OrderForms &m_orders;
    records::PatientPanel &m_patients;
    QString m_settled; // what the consultation held when it was last taken over or saved
};
