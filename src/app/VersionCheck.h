#pragma once

#include <QDate>
#include <QString>

class AppSettings;
class TDMServer;

// Whether to offer an update at start: a release newer than the installed one
// on the server, or an accepted update that has not completed yet.
struct UpdateOffer
{
    enum Kind { None, ServerRelease, PendingUpdate };
    Kind kind = None;
    QString serverVersion;

    QString question() const;
};

// Reads the settings file's Version section; asks the server only when the day
// of the last update is not today. A failed read offers nothing (already reported).
UpdateOffer checkForUpdate(TDMServer &db, const AppSettings &settings, const QDate &today);
