#include "records/VisitArchive.h"

#include "data/Dialect.h"
#include "data/TDMServer.h"
#include "records/MedicalRecords.h"

namespace records {

Result<int> archiveVisits(TDMServer &db, int year, const QDate &today)
{
    if (year < 1900 || year >= today.year())
        return Failure{QStringLiteral("%1 is not a closed year").arg(year)};
    const QString columns = QStringLiteral("id, outpatNum, shopId, patId, drId, clinicTimes, tcmDisease, symIds, prContent, "
                                           "fee, returnPhone, wrDate");
    const QString ofTheYear = QStringLiteral(" FROM his_reg_a WHERE wrDate >= ? AND wrDate < ?");
    const QVariantList bounds{QDate(year, 1, 1).startOfDay(), QDate(year + 1, 1, 1).startOfDay()};
    const QString archive = RecordYear::archive(year).visitTable();
    Result<int> moved = db.inTransaction<int>([&](Transaction &work) -> Result<int> {
        Result<int> copied = work.write(Sql(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2").arg(archive, columns) + ofTheYear, bounds));
        if (!copied)
            return copied;
        Result<int> removed = work.write(Sql(QStringLiteral("DELETE") + ofTheYear, bounds));
        if (!removed)
            return removed;
        if (*removed != *copied)
            return Failure{QStringLiteral("copied %1 visits but removed %2").arg(*copied).arg(*removed)};
        return copied;
    });
    // Both tables changed by a year of visits: PostgreSQL's planner learns it
    // now, not when its statistics run catches up, so the records screens'
    // queries are planned for the tables as they are (a failure costs only
    // speed). SQLite plans these queries well without statistics.
    if (moved && *moved > 0 && db.centralDialect().kind() == Dialect::Kind::Postgres) {
        for (const QString &table : {archive, QStringLiteral("his_reg_a")})
            (void)db.write(Sql(QStringLiteral("ANALYZE ") + table));
    }
    return moved;
}

} // namespace records
