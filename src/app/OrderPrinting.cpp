/*
 * Gathers the session's clinic, visit and patient, the diagnosis and the current orders into a
 * print document and shows it in a preview window. The preview is made once and kept, while the
 * document is built anew on each call, so it shows the orders as they are then.
 */
#include "app/OrderPrinting.h"

#include "data/AppSettings.h"
#include "print/VisitDocuments.h"
#include "print/ui/TPrintRPFrm.h"
#include "rx/PrescriptionOrders.h"
#include "session/ClinicSession.h"

OrderPrinting::OrderPrinting(ClinicSession &session, PrescriptionOrders &orders, std::function<QString()> diagnosis,
                             QWidget *owner)
    : m_session(session)
    , m_orders(orders)
    , m_diagnosis(std::move(diagnosis))
    , m_owner(owner)
{
}

OrderPrinting::~OrderPrinting() = default;

PrintHeader OrderPrinting::header() const
{
    const CurrentPatient &patient = m_session.patient();
    const LoginState &login = m_session.login();
    return {login.ShopName, m_session.visit().outpatNum, QDate::currentDate(), patient.name, patient.gender, patient.age,
            patient.tel, m_diagnosis(), login.UserName};
}

PrintDocument OrderPrinting::document(Document which) const
{
    const QDateTime now = QDateTime::currentDateTime();
    if (which == Document::TherapyOrder)
        return printing::therapyOrder(header(), m_orders.therapy(), now);
    // A hidden second pad is passed as null, so herbs left in it are not handed to the printout.
    return printing::prescription(
        header(), {m_orders.pad(1), m_orders.secondPadShown() ? &m_orders.pad(2) : nullptr, m_orders.patent()}, now);
}

TPrintRPFrm &OrderPrinting::preview(Document which)
{
    // The QPointer turns null if the window is destroyed, for example with its owner, and the next
    // call makes a new one.
    if (!m_preview) {
        ClinicSession &s = m_session;
        m_preview = new TPrintRPFrm(
            s.paths().file(QStringLiteral("PR")), [&s] { return s.settings().printPaper(); },
            [&s](const QString &paper) { s.settings().setPrintPaper(paper); }, m_owner);
    }
    m_preview->showDocument(document(which));
    return *m_preview;
}
