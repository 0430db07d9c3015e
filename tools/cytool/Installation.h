#pragma once

#include "data/AppPaths.h"
#include "data/AppSettings.h"
#include "data/ErrorSink.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"

#include <QDir>
#include <QFileInfo>

// The installation whose settings file is given: its local knowledge file and
// central server as the workstation reaches them.
struct Installation
{
    explicit Installation(const QString &settingsFile)
        : paths(QFileInfo(settingsFile).absoluteDir().filePath(QStringLiteral("..")))
        , settings(settingsFile)
        , cipher(settings.cipherKey())
        , db(GatewayConfig::fromSettings(paths, settings), errors)
    {
    }

    AppPaths paths;
    AppSettings settings;
    TextCipher cipher;
    StderrErrorSink errors;
    TDMServer db;
};
