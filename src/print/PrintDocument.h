#pragma once

#include "engine/Knowledge.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// What a printed page of a visit names above its items: the clinic, the visit
// and its day, the patient, the diagnosis and the doctor who saw the patient.
struct PrintHeader
{
    QString clinic;
    QString outpatNum;
    QDate date;
    QString patName;
    QString gender;
    QString age;
    QString tel;
    QString diagnosis;
    QString doctor;
};

// One printed page: a prescription ("处方") or a treatment order ("针灸单")
// with its items, as the preview, the printer, a picture and a PDF file show it.
struct PrintDocument
{
    PrintHeader header;
    QString title;
    // Each entry: FoodHer (items "name,dose,unit" or "name,amount" joined by
    // "|"; an item whose name holds "--" starts a line), Useway (lines joined by
    // "|"), PreName (a heading), JF and the food advice.
    QList<TPerFood> entries;
    QString fee; // whole yuan
    QDateTime printedAt;
};

// The paper a page is laid out for; A5 unless the clinic chooses A4.
enum class Paper { A5, A4 };
