#pragma once

#include "data/DbConnection.h"
#include "data/ResultSet.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace testsupport {

// A fault plan that applies `fault` to one statement of an operation and keeps
// which: the at-th statement it runs (from 1), or, counting Texts, the first run
// of its at-th different statement text, so that a write of many rows through one
// statement is tried at each of its steps in a few dozen runs. The gateway's probe
// of the connection after a failure is not counted.
struct NthStatement
{
    enum class Counting { Statements, Texts };

    int at;
    DbConnection::Fault fault = DbConnection::Fault::Fail;
    Counting counting = Counting::Statements;
    std::shared_ptr<int> seen = std::make_shared<int>(0);
    std::shared_ptr<QSet<QString>> texts = std::make_shared<QSet<QString>>();
    std::shared_ptr<QString> hit = std::make_shared<QString>();

    // The operation ran through without meeting the fault.
    bool missed() const { return hit->isEmpty(); }

    DbConnection::Fault operator()(const QString &statement) const
    {
        if (statement == QLatin1String("SELECT 1") || !missed())
            return DbConnection::Fault::None;
        if (counting == Counting::Texts) {
            if (texts->contains(statement))
                return DbConnection::Fault::None;
            texts->insert(statement);
        }
        if (++*seen != at)
            return DbConnection::Fault::None;
        *hit = statement;
        return fault;
    }
};

// Runs an operation with its statements failing one at a time (see NthStatement)
// until a run meets no fault. `attempt` runs it once under the plan and says
// whether it reported success; `intact` says whether everything is as it was
// before. Answers the first thing that went wrong (empty when nothing did) and
// counts the failing runs into `failingRuns`.
inline QString failEachStatement(const std::function<bool(const DbConnection::FaultPlan &)> &attempt,
                                 const std::function<bool()> &intact, NthStatement::Counting counting, int *failingRuns)
{
    for (int at = 1;; ++at) {
        const NthStatement plan{at, DbConnection::Fault::Fail, counting};
        const bool done = attempt(plan);
        if (plan.missed())
            return done ? QString() : QStringLiteral("failed although no statement did");
        if (done)
            return QStringLiteral("reported done when this failed: ") + *plan.hit;
        if (!intact())
            return QStringLiteral("left something behind when this failed: ") + *plan.hit;
        ++*failingRuns;
    }
}

// The rows a query answered, a line each, to compare what a write left behind;
// a failed read is its own text, never equal to rows.
inline QString rowsText(Result<ResultSet> rows)
{
    if (!rows)
        return QStringLiteral("read failed: ") + rows.error();
    QStringList lines;
    for (; !rows->eof(); rows->next()) {
        QStringList fields;
        for (int column = 0; column < rows->fieldCount(); ++column)
            fields << rows->value(column).toString();
        lines << fields.join(u'|');
    }
    return lines.join(u'\n');
}

} // namespace testsupport
