#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class AliasList;

namespace records {

// What the readable record of a visit is made of.
struct StoredRecord
{
    QString name;
    QString tel; // plain
    QDateTime opened;
    QString symIds;
    QString prContent;
    QString returnPhone;
};

// The readable record of a visit: the patient, the visit's time, the findings
// by kind and the prescriptions with the acupuncture points and their method.
// Damaged stored texts give what can still be read; entries whose names are
// unknown are left out.
class RecordText
{
public:
    using HerbName = std::function<QString(const QString &herbId)>;

    // Finding and point names come from the alias list, herb names from herbName.
    RecordText(const AliasList &aliases, HerbName herbName);

    QString text(const StoredRecord &record) const;
    // "【症状】", "【疾病诊断】", "【舌象】", "【脉象】", "【诊断/辩证】" blocks, in that order.
    QString findingsBlock(const QString &symIds) const;
    // "【方剂】" for each herbal prescription, then the acupuncture points and method.
    QString prescriptionBlock(const QString &prContent) const;

private:
    QString herbs(const QString &piece) const;
    QString points(const QString &piece) const;

    const AliasList &m_aliases;
    HerbName m_herbName;
};

} // namespace records
