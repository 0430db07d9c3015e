/*
 * Holds the shared state of a session and announces changes by signal. Setters store the value
 * before emitting, so a slot that reads the session back sees the new state. Doctors and prices
 * are loaded for the clinic of the current login, so setLogin has to run before loadDoctors and
 * reloadPrices; the latter also depends on the tag from setSqlLiteTag.
 */
#include "session/ClinicSession.h"

#include "data/AppSettings.h"
#include "session/Accounts.h"
#include "session/Rights.h"

ClinicSession::ClinicSession(AppPaths paths, TDMServer &db, const TextCipher &cipher, QObject *parent)
    : QObject(parent)
    , m_paths(std::move(paths))
    , m_db(db)
    , m_cipher(cipher)
{
}

AppSettings ClinicSession::settings() const
{
    return AppSettings(m_paths);
}

void ClinicSession::setLogin(const LoginState &login)
{
    m_login = login;
    Q_EMIT loginChanged();
}

bool ClinicSession::holds(const QString &right) const
{
    return rights::holds(m_login, right);
}

void ClinicSession::setDoctors(QList<TDrInfo> doctors)
{
    m_doctors = std::move(doctors);
    Q_EMIT doctorsChanged();
}

bool ClinicSession::loadDoctors()
{
    std::optional<QList<TDrInfo>> doctors = accounts::loadDoctors(m_db, m_login.ShopId);
    if (!doctors)
        return false;
    setDoctors(std::move(*doctors));
    return true;
}

QString ClinicSession::doctorName(const QString &drId) const
{
    for (const TDrInfo &doctor : m_doctors) {
        if (doctor.drID == drId)
            return doctor.drName;
    }
    return {};
}

void ClinicSession::setPatient(const CurrentPatient &patient)
{
    // The comparison covers each field, so a changed phone number alone still emits, while setting
    // an equal patient stays silent.
    if (patient == m_patient)
        return;
    m_patient = patient;
    Q_EMIT patientChanged();
}

void ClinicSession::setVisit(const OpenVisit &visit)
{
    if (visit == m_visit)
        return;
    m_visit = visit;
    Q_EMIT visitChanged();
}

bool ClinicSession::reloadPrices()
{
    // Both results are taken before they are combined, so the rules are loaded even when the
    // prices fail. The signal goes out in either case, since one of the two may have changed.
    const bool prices = m_prices.GetHerbPriceList(m_db, m_login.ShopId, m_sqlLiteTag, m_cipher);
    const bool rules = m_herbRules.load(m_db, m_sqlLiteTag);
    Q_EMIT pricesChanged();
    return prices && rules;
}
