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
class ConsultationVisit
{
public:
    ConsultationVisit(ClinicSession &session, ConsultationPresenter &consultation, OrderForms &orders,
                      records::PatientPanel &patients);

    records::ConsultationDraft draft() const;
    // Save of the visit.
    void save();
    // A visit registered at the front desk, by its outpatient number. Only the
    // visit's own doctor takes it over; a visit of no doctor yet, anyone.
    void takeOver(const QString &outpatNum, qint64 doctorId);

private:
    ClinicSession &m_session;
    ConsultationPresenter &m_consultation;
    OrderForms &m_orders;
    records::PatientPanel &m_patients;
};
