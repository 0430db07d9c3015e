#pragma once

#include "app/TMainWinFrm.h"
#include "data/AppSettings.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "session/ClinicSession.h"
#include "support/ScratchServer.h"

// The main window over a session of a program folder whose central server the
// test never reaches (what the gateway reports is recorded, not shown).
struct MainWindowFixture
{
    explicit MainWindowFixture(const AppPaths &paths)
        : db(GatewayConfig::fromSettings(paths, AppSettings(paths)), errors)
        , session(paths, db, cipher)
        , window(session)
    {
    }

    testsupport::RecordingErrorSink errors;
    TextCipher cipher{AppSettings::DefaultCipherKey};
    TDMServer db;
    ClinicSession session;
    TMainWinFrm window;
};
