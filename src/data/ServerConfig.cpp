/*
 * Builds the settings that say which central server to reach, from a libpq-style text or from a
 * folder, and puts them into one line to show; whatever the input does not name keeps the struct's
 * default.
 */
#include "data/ServerConfig.h"

#include <QRegularExpression>
#include <QStringList>

ServerConfig ServerConfig::fromConnInfo(const QString &connInfo)
{
    ServerConfig config;
    config.driver = Postgres;
    const QStringList parts = connInfo.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // Skips a part that has no key: "host" gives eq -1 and "=db" gives eq 0.
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).toLower();
        // Only the first '=' divides, so "user=a=b" gives the value "a=b".
        const QString value = part.mid(eq + 1);
        if (key == QLatin1String("host"))
            config.host = value;
        else if (key == QLatin1String("port"))
            config.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            config.database = value;
        else if (key == QLatin1String("user"))
            config.user = value;
    }
    return config;
}

ServerConfig ServerConfig::embedded(const QString &dir)
{
    ServerConfig config;
    config.sqliteDir = dir;
    return config;
}

QString ServerConfig::describe() const
{
    if (isPostgres())
        return QStringLiteral("PostgreSQL %1@%2:%3/%4").arg(user, host).arg(port).arg(database);
    return QStringLiteral("SQLite %1").arg(sqliteDir);
}
