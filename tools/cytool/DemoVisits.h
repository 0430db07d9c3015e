#pragma once

#include "kb/KbModel.h"
#include "records/RecordsService.h"

#include <QRandomGenerator>

// Made-up but plausible patients and consultations of the demo clinic, for
// screenshots, printing and checks: Chinese names, phones and addresses, and
// consultations built from the knowledge base's syndromes (some of their
// findings, the syndrome as diagnosis, its first formula on the first pad).
class DemoVisits
{
public:
    explicit DemoVisits(const kb::KbModel &model, quint32 seed = 20250307);

    records::PatientEntry patient();
    records::Consultation consultation();

private:
    const kb::Finding *finding(const QString &name) const;
    const kb::Herb *herb(const QString &name) const;
    template <typename T>
    const T &pick(const QList<T> &list)
    {
        return list.at(m_random.bounded(qsizetype(list.size())));
    }

    const kb::KbModel &m_model;
    QList<const kb::Syndrome *> m_syndromes; // those with findings and a formula of known herbs
    QRandomGenerator m_random;
    int m_patients = 0;
};
