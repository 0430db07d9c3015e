#pragma once

#include "data/AppSettings.h"
#include "data/TextCipher.h"
#include "records/RecordsService.h"
#include "support/ScratchServer.h"

#include <QDateTime>

// A clinic's records on a scratch server: services of clinic 1 (and others) on
// a clock the test sets, and counts of what is stored.
class RecordsFixture
{
public:
    explicit RecordsFixture(testsupport::ScratchServer &server)
        : m_server(server)
    {
    }

    records::RecordsService service(qint64 shopId = 1, qint64 userId = 7)
    {
        return records::RecordsService(m_server.gateway(), cipher, {shopId, userId}, [this] { return now; });
    }

    // The number of rows of a table, optionally of one condition with its values.
    int count(const QString &table, const QString &where = QStringLiteral("1 = 1"), const QVariantList &values = {})
    {
        Result<ResultSet> rows = m_server.gateway().query(
            Sql(QStringLiteral("SELECT count(*) AS n FROM %1 WHERE %2").arg(table, where), values));
        return rows ? rows->integer(QStringLiteral("n")) : -1;
    }

    // One column of a visit, by its number.
    QVariant visitValue(const QString &outpatNum, const QString &column)
    {
        Result<ResultSet> rows = m_server.gateway().query(
            Sql(QStringLiteral("SELECT %1 AS v FROM his_reg_a WHERE outpatNum = ?").arg(column), {outpatNum}));
        return rows && !rows->eof() ? rows->value(QStringLiteral("v")) : QVariant();
    }

    static records::PatientEntry entry(const QString &name, const QString &tel = QStringLiteral("13800001234"),
                                       const QString &gender = QStringLiteral("男"), int age = 40)
    {
        return *records::checkPatient({name, gender, QString::number(age), tel, QStringLiteral("城关镇1号")});
    }

    TextCipher cipher{AppSettings::DefaultCipherKey};
    QDateTime now{QDate(2025, 3, 7), QTime(14, 5, 9)};

private:
    testsupport::ScratchServer &m_server;
};
