#pragma once

#include "data/Sql.h"
#include "engine/Knowledge.h"

#include <QList>

#include <functional>
#include <optional>

class ResultSet;

// Every searchable name of findings, syndromes, diagnoses, points, herbs and formulas,
// in the order of the read (shortest names first). Lookups take the first entry that fits.
class AliasList
{
public:
    // Turns a stored enciphered name into its text; nullopt when it cannot be read.
    using Decipher = std::function<std::optional<QString>(const QString &)>;

    static Sql loadStatement();
    // Appends one entry per row of the load statement's result.
    void appendRows(ResultSet &rows, const Decipher &decipher);
    void append(TAliease alias) { m_items.append(std::move(alias)); }

    const QList<TAliease> &items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }

    // The standard name of a finding id; empty when none.
    QString GetSymNameById(const QString &id) const;
    // PrimaryTag of a finding id; "0" when none.
    QString GetPrimaryTagById(const QString &id) const;
    // The standard name of a finding (typeId other than 9 and 10), TCM diagnosis (9) or syndrome (10).
    QString GetSymName(int id, const QString &typeId) const;
    // The entry of a finding (typeId other than 9 and 10), TCM diagnosis (9) or syndrome (10) by id:
    // the first with the standard name, else the first of that id; nullptr when there is none.
    const TAliease *entryById(const QString &id, const QString &typeId) const;
    // The name of an acupuncture point.
    QString GetAcuName(int id) const;

private:
    const TAliease *findFirst(const std::function<bool(const TAliease &)> &fits) const;

    QList<TAliease> m_items;
};
