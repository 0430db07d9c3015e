#pragma once

#include "RecordsFixture.h"

#include "support/RecordingMessages.h"
#include "records/PatientPanel.h"
#include "session/ClinicSession.h"

// A logged-in session of clinic 1 (user 7) over a scratch server, with the
// records of the clinic at hand and the user's messages recorded.
class PanelFixture : public RecordsFixture
{
public:
    explicit PanelFixture(testsupport::ScratchServer &server)
        : RecordsFixture(server)
        , session(server.paths(), server.gateway(), cipher)
    {
        LoginState login;
        login.ShopId = QStringLiteral("1");
        login.UserId = QStringLiteral("7");
        login.UserName = QStringLiteral("示范医师");
        session.setLogin(login);
        session.setDoctors({{QStringLiteral("7"), QStringLiteral("示范医师")}, {QStringLiteral("8"), QStringLiteral("李医师")}});
    }

    // A stored patient with one visit, as the search lists show it.
    records::OpenedVisit patientWithVisit(const QString &name, const QString &tel = QStringLiteral("13800001234"))
    {
        now = now.addSecs(1);
        return *service().openVisit({0, entry(name, tel)});
    }

    // What a panel without its bar tells the user reaches the recorded messages.
    void listen(records::PatientPanel &panel)
    {
        QObject::connect(&panel, &records::PatientPanel::notice, &panel,
                         [this](const QString &message) { messages.showMessage(message); });
    }

    RecordingMessages messages;
    ClinicSession session;
};
