#pragma once

#include <QList>
#include <QString>

namespace kb {

// Where a knowledge item was written: a source file and line, or a built
// database and the table row it sits in (line 0 then).
struct SourceRef
{
    QString file;
    int line = 0;
};

// One thing the linter found wrong.
struct Problem
{
    QString file;
    int line = 0;
    QString message;

    QString toString() const;
};

// Collects problems; every stage of the knowledge-base tools reports into one.
class Problems
{
public:
    void add(const SourceRef &at, const QString &message) { m_items.append({at.file, at.line, message}); }
    bool isEmpty() const { return m_items.isEmpty(); }
    qsizetype size() const { return m_items.size(); }
    const QList<Problem> &items() const { return m_items; }

private:
    QList<Problem> m_items;
};

} // namespace kb
