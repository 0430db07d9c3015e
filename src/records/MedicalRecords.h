#pragma once

#include "records/RecordText.h"
#include "records/RecordsService.h"

namespace records {

// Where a patient's visits are listed from: the visit table of the clinic
// ("今年", everything not yet archived) or the yearly archive of a year.
class RecordYear
{
public:
    static const QString CurrentText; // "今年"

    // The year of a year text: "今年" or four digits; none for any other text.
    static std::optional<RecordYear> fromText(const QString &text);
    static RecordYear current() { return RecordYear(0); }
    static RecordYear archive(int year) { return RecordYear(year); }

    bool isCurrent() const { return m_year == 0; }
    int year() const { return m_year; }
    QString text() const;
    // The visit table of this year, addressed from the clinic's catalog.
    QString visitTable() const;

    friend bool operator==(const RecordYear &, const RecordYear &) = default;

private:
    explicit RecordYear(int year)
        : m_year(year)
    {
    }
    int m_year;
};

// "今年" and the yearly archives the central server holds, newest first.
Result<QList<RecordYear>> recordYears(TDMServer &db);

// One visit of a patient as the records list shows it.
struct RecordVisit
{
    qint64 visitId = 0;
    QString outpatNum;
    int clinicTimes = 1;
    QDateTime opened;
    QString tcmDisease;
    QString returnPhone;
};

// A patient's past visits in the visit table and the yearly archives of the
// central server, and the return-visit results stored with them. A year whose
// archive is not there has no visits.
class MedicalRecordStore
{
public:
    MedicalRecordStore(TDMServer &db, const TextCipher &cipher, qint64 shopId);

    // The years that can be listed: the current table, then the archives present, newest first.
    Result<QList<RecordYear>> years() const;
    // The patient's visits of a year, newest first, from offset on.
    Result<QList<RecordVisit>> visits(qint64 patId, const RecordYear &year, int offset, int limit) const;
    Result<StoredRecord> record(const RecordYear &year, const QString &outpatNum) const;
    // Stores the return-visit result into the visit where it is kept (the
    // archive's table for an archived visit), as typed.
    Result<void> saveReturnVisit(const RecordYear &year, const QString &outpatNum, const QString &result,
                                 qint64 userId) const;

private:
    Result<bool> holds(const RecordYear &year) const;

    TDMServer &m_db;
    const TextCipher &m_cipher;
    qint64 m_shopId;
};

} // namespace records
