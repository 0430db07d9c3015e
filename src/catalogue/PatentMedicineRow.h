#pragma once

#include "catalogue/Money.h"

#include <QList>
#include <QString>

// One medicine of a visit's patent-medicine order, as the order form edits it
// and the clinic's records keep it.
struct PatentMedicineRow
{
    QString itemId;
    QString name;
    QString dose;      // per intake, as typed
    QString unit;      // of the dose
    QString useway;
    QString frequency;
    QString timing;    // 饭前 / 饭中 / 饭后
    QString packages;  // how many packages are sold, as typed
    QString bigUnit;   // the package's unit
    Money price;       // per package
    bool charged = false; // paid at the counter: no longer changed or removed

    bool holdsItem() const { return !name.isEmpty(); }
    bool operator==(const PatentMedicineRow &) const = default;
};

// A visit's stored patent-medicine order: its number and its rows in the order they were written.
struct StoredPatentOrder
{
    QString orderNumber;
    QList<PatentMedicineRow> rows;
};
