#pragma once

#include "records/MedicalRecords.h"

#include <QAbstractListModel>

class ClinicSession;

namespace records {

// The listed visits as the records window shows them: four lines each, the
// date, the ordinal, the diagnosis and the return-visit result.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setVisits(const QList<RecordVisit> &visits);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<RecordVisit> m_visits;
};

// The records window without its widgets: a patient's visits of the year
// chosen (the current table or an archive), a page at a time, the readable
// record and the return-visit result of the visit chosen, recording a return
// visit and handing the chosen visit to the consultation.
class PatientRecords : public QObject
{
    Q_OBJECT
public:
    static constexpr int PageSize = 14;
    // The results offered by the radio buttons, in their order; anything else is "其他".
    static const QStringList ReturnResults;

    explicit PatientRecords(ClinicSession &session, QObject *parent = nullptr);

    // Lists the patient's visits of the current table and chooses the newest.
    void open(qint64 patId);
    void close();
    qint64 patId() const { return m_patId; }

    const QList<RecordYear> &years() const { return m_years; }
    const RecordYear &year() const { return m_year; }
    void chooseYear(const RecordYear &year);

    const QList<RecordVisit> &visits() const { return m_visits; }
    RecordListModel &model() { return m_model; }
    // More visits of the year past those listed.
    bool hasMore() const { return m_hasMore; }
    void more();

    // The visit shown; -1 for none.
    int chosen() const { return m_chosen; }
    void choose(int row);
    QString recordText() const { return m_text; }
    // The stored return-visit result of the visit shown.
    QString returnResult() const;

    // Stores the result typed or chosen for the visit shown.
    void saveReturnVisit(const QString &result);
    // Hands the visit shown to the consultation; only into the consultation of the same patient.
    void importVisit();

Q_SIGNALS:
    void changed();
    void notice(const QString &message);
    void importRequested(const QString &symIds, const QString &prContent);

private:
    MedicalRecordStore store() const;
    void list(const RecordYear &year);
    void fetchPage();
    void announce();

    ClinicSession &m_session;
    qint64 m_patId = 0;
    QList<RecordYear> m_years;
    RecordYear m_year = RecordYear::current();
    QList<RecordVisit> m_visits;
    bool m_hasMore = false;
    int m_chosen = -1;
    QString m_text;
    StoredRecord m_record;
    RecordListModel m_model;
};

} // namespace records
