#pragma once

#include "data/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TDMServer;
class Transaction;

// The audit log of patients and visits: who changed which row, when (the
// server's time) and which fields, written in the transaction of the change.
// The log only grows; the servers refuse to change or delete its rows.
namespace records::audit {

inline const QString PatientTable = QStringLiteral("pat");
inline const QString VisitTable = QStringLiteral("his_reg_a");

inline const QString Inserted = QStringLiteral("insert");   // a new patient or visit
inline const QString Corrected = QStringLiteral("correct"); // a patient's details corrected
inline const QString Saved = QStringLiteral("save");        // a consultation saved into its visit
inline const QString ReturnVisit = QStringLiteral("return"); // the result of a return visit recorded

// One field: its column and the values before and after, as stored (enciphered
// columns stay enciphered). A new row has no values before.
struct FieldChange
{
    QString field;
    QVariant before;
    QVariant after;

    friend bool operator==(const FieldChange &, const FieldChange &) = default;
};

struct Entry
{
    qint64 id = 0;
    qint64 shopId = 0;
    qint64 userId = 0;
    QDateTime at;
    QString table;
    qint64 rowId = 0;
    QString action;
    qint64 patId = 0;
    QString outpatNum;
    QList<FieldChange> changes;
};

// The fields whose values differ, in the order of `after`.
QList<FieldChange> changes(const QList<std::pair<QString, QVariant>> &before,
                           const QList<std::pair<QString, QVariant>> &after);

// Appends an entry (its id and time are the server's) inside the transaction of the change.
Result<void> append(const Transaction &work, const Entry &entry);

// The entries of a patient, the patient's own and those of the patient's visits, oldest first.
Result<QList<Entry>> ofPatient(TDMServer &db, qint64 patId);
// The entries of one visit, oldest first.
Result<QList<Entry>> ofVisit(TDMServer &db, const QString &outpatNum);

} // namespace records::audit
