/*
 * Decides whether the user is asked about an update and words the question. checkForUpdate uses
 * the stored update day to choose between asking the server and reading a local flag; the kind it
 * sets then selects the text in question().
 */
#include "app/VersionCheck.h"

#include "data/AppSettings.h"
#include "data/TDMServer.h"

QString UpdateOffer::question() const
{
    switch (kind) {
    case ServerRelease:
        return QStringLiteral("有最新版 v") + serverVersion + QStringLiteral("，建议更新");
    case PendingUpdate:
        return QStringLiteral("有新版是否更新");
    case None:
        break;
    }
    return {};
}

UpdateOffer checkForUpdate(TDMServer &db, const AppSettings &settings, const QDate &today)
{
    UpdateOffer offer;
    if (settings.versionDate() != today.toString(QStringLiteral("yyyyMMdd"))) {
        const Result<ResultSet> rs = db.queryReported(Sql(QStringLiteral("SELECT version FROM version WHERE flag = ?"), {2}));
        // No published release is no reason to update.
        if (!rs || rs->eof())
            return offer;
        const QString serverVersion = rs->text(QStringLiteral("version"));
        // The versions are compared as text without regard to case, and equality means no offer.
        if (serverVersion.compare(settings.version(), Qt::CaseInsensitive) != 0) {
            offer.kind = UpdateOffer::ServerRelease;
            offer.serverVersion = serverVersion;
        }
    } else if (settings.upted() == QLatin1String("0")) {
        offer.kind = UpdateOffer::PendingUpdate;
    }
    return offer;
}
