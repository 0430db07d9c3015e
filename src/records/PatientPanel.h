#pragma once

#include "data/DebouncedSearch.h"
#include "records/RecordsService.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class ClinicSession;

namespace records {

// What a save of the consultation takes from the consultation and the order forms.
struct ConsultationDraft
{
    QString symIds;          // the findings string; empty when nothing was entered
    QString tcmDisease;      // the diagnosis names
    QString blockingMessage; // what the order forms say against saving; empty when nothing
    QString prContent;
    Money fee;
    QList<PatentMedicineRow> patentMedicines;
    // Asks the user to save despite the herbs' safety warnings; true when there
    // are none or the user agrees. Asked last, just before anything is written.
    std::function<bool()> safetyConfirmed;
};

// The patient panel without its widgets: the five fields with the values last
// loaded or stored, the patient search and its list, registering and
// correcting the patient, opening visits and storing the consultation. It keeps
// the session's current patient and open visit in step, and tells the user
// what happened through notice(). The search runs once the typing pauses; an
// action that needs its answer (Enter, storing) runs a waiting search first,
// one that replaces the panel's content drops it.
class PatientPanel : public QObject
{
    Q_OBJECT
public:
    enum class Field { Name, Gender, Age, Tel, Address };
    Q_ENUM(Field)
    static constexpr int FieldCount = 5;
    // Where the search list stands: under the name or under the phone.
    enum class ListPlace { UnderName, UnderTel };

    explicit PatientPanel(ClinicSession &session, RecordsService::Clock clock = &QDateTime::currentDateTime,
                          QObject *parent = nullptr);

    QString text(Field field) const { return m_fields[int(field)].text; }
    // The value last loaded or stored; empty when nothing is loaded.
    QString saved(Field field) const { return m_fields[int(field)].saved; }
    qint64 patId() const { return m_patId; }
    // The panel holds changes not yet stored (the save button shows).
    bool hasUnsavedChanges() const { return m_unsaved; }
    const QList<Patient> &results() const { return m_results; }
    bool isListShown() const { return m_listShown; }
    ListPlace listPlace() const { return m_listPlace; }
    // A search waits for the typing to pause.
    bool isSearchWaiting() const { return m_search.isWaiting(); }

    // The user typed into a field (the edit has the focus).
    void edit(Field field, const QString &text);
    // Enter in a field: the field the focus moves to; none when it stays. Enter
    // in the address stores the patient.
    std::optional<Field> enterFrom(Field field);

    // SavePatInfo: checks the fields and stores the patient, opening a visit when none is open.
    void savePatient();
    // "就诊" on a row of the search list: a new visit for that patient.
    void chooseResult(int row);
    void closeList();
    // ClearPatInfo: an empty panel; the open visit stays.
    void clearPatient();
    // "清空数据": an empty panel waiting for a new patient, and no open visit.
    void clear();
    // A visit opened elsewhere (registration, visit list, records) becomes the
    // panel's, under the rule of RecordsService::takeOver: the open visit when
    // it was opened today, else no open visit.
    Result<void> takeVisit(const QString &outpatNum);
    // The patent-medicine order stored with a visit of the clinic.
    Result<StoredPatentOrder> patentMedicineOrder(const QString &outpatNum) const;
    // Save: stores the consultation into the open visit, opening one when none
    // is. True when it was stored.
    bool saveConsultation(const ConsultationDraft &draft);

Q_SIGNALS:
    void fieldsChanged();
    void unsavedChanged(bool unsaved);
    void listChanged();
    void notice(const QString &message);
    void focusRequested(PatientPanel::Field field);

private:
    struct FieldState
    {
        QString text;
        QString saved;
    };

    RecordsService service() const;
    PatientFields fields() const;
    void setText(Field field, const QString &text);
    void setUnsaved(bool unsaved);
    void markSaved();
    void load(const Patient &patient);
    void markChangeAgainstSaved(Field field);
    void scheduleSearch(ListPlace place, const QString &text);
    void search(const QString &text, quint64 generation);
    void showResults(const Result<QList<Patient>> &found, ListPlace place);
    void hideList();
    void setOpenVisit(const QString &outpatNum);
    void syncSession();
    Result<OpenedVisit> openVisitFor(qint64 patId);

    ClinicSession &m_session;
    RecordsService::Clock m_clock;
    std::array<FieldState, FieldCount> m_fields;
    qint64 m_patId = 0;
    bool m_unsaved = true;
    QList<Patient> m_results;
    bool m_listShown = false;
    ListPlace m_listPlace = ListPlace::UnderName;
    DebouncedSearch m_search;
    ListPlace m_searchPlace = ListPlace::UnderName;
};

} // namespace records
