#pragma once

#include "catalogue/HerbPriceCatalogue.h"
#include "catalogue/HerbRules.h"
#include "data/AppPaths.h"
#include "engine/KnowledgeBase.h"
#include "session/LoginState.h"

#include <QList>
#include <QObject>

class AppSettings;
class TDMServer;
class TextCipher;

// The patient of the current consultation as the patient panel holds it: a
// name typed or loaded (PatId 0 until the patient is stored), the gender, the
// age and the phone as their edits read.
struct CurrentPatient
{
    int PatId = 0;
    QString name;
    QString gender;
    QString age;
    QString tel;

    bool isEmpty() const { return PatId == 0 && name.isEmpty(); }
    friend bool operator==(const CurrentPatient &, const CurrentPatient &) = default;
};

// The visit the consultation is saved into; no outpatient number while none is open.
struct OpenVisit
{
    QString outpatNum;

    bool isOpen() const { return !outpatNum.isEmpty(); }
    friend bool operator==(const OpenVisit &, const OpenVisit &) = default;
};

// What the windows of a logged-in workstation share: the gateway, the cipher and
// the settings file, who is logged in and the clinic's users, the knowledge and
// the price catalogue in memory, the current patient and the open visit.
// Windows receive the session, never the main window, and follow its signals.
class ClinicSession : public QObject
{
    Q_OBJECT
public:
    ClinicSession(AppPaths paths, TDMServer &db, const TextCipher &cipher, QObject *parent = nullptr);

    TDMServer &db() const { return m_db; }
    const TextCipher &cipher() const { return m_cipher; }
    const AppPaths &paths() const { return m_paths; }
    // The settings file; each read goes to the file.
    AppSettings settings() const;

    const LoginState &login() const { return m_login; }
    void setLogin(const LoginState &login);
    bool holds(const QString &right) const;

    // The clinic's users.
    const QList<TDrInfo> &doctors() const { return m_doctors; }
    void setDoctors(QList<TDrInfo> doctors);
    // Reads the users of the logged-in clinic; a failed read (already reported)
    // leaves the list as it was.
    bool loadDoctors();
    // The name of the user with this id; empty when there is none.
    QString doctorName(const QString &drId) const;

    // Filled by the start-up loading and read by the screens.
    KnowledgeBase &knowledge() { return m_knowledge; }
    const KnowledgeBase &knowledge() const { return m_knowledge; }
    HerbPriceCatalogue &prices() { return m_prices; }
    const HerbPriceCatalogue &prices() const { return m_prices; }
    // The safety rules of herbs from the local knowledge database.
    HerbRules &herbRules() { return m_herbRules; }
    const HerbRules &herbRules() const { return m_herbRules; }
    // Reads the clinic's price catalogue and the herb safety rules anew (the
    // loading step "中药数据", and whenever the price lists changed) and emits
    // pricesChanged. False when a read failed (already reported); what failed
    // to load is left as it was.
    bool reloadPrices();

    // True once the main window has shown: gateway calls then go to the central server.
    bool webSql() const { return m_webSql; }
    void setWebSql(bool webSql) { m_webSql = webSql; }
    // Which local knowledge file reads go to (1: cy.db), as the settings file said at start-up.
    int sqlLiteTag() const { return m_sqlLiteTag; }
    void setSqlLiteTag(int tag) { m_sqlLiteTag = tag; }

    const CurrentPatient &patient() const { return m_patient; }
    void setPatient(const CurrentPatient &patient);
    const OpenVisit &visit() const { return m_visit; }
    void setVisit(const OpenVisit &visit);

Q_SIGNALS:
    void loginChanged();
    void doctorsChanged();
    void patientChanged();
    void visitChanged();
    void pricesChanged();

private:
    AppPaths m_paths;
    TDMServer &m_db;
    const TextCipher &m_cipher;
    LoginState m_login;
    QList<TDrInfo> m_doctors;
    KnowledgeBase m_knowledge;
    HerbPriceCatalogue m_prices;
    HerbRules m_herbRules;
    bool m_webSql = false;
    int m_sqlLiteTag = 0;
    CurrentPatient m_patient;
    OpenVisit m_visit;
};
