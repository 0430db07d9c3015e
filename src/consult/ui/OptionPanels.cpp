/*
 * Makes option pages and two floating windows on demand and connects their signals, so that a
 * request for follow-ups or a picture arrives here. Pages are stored by class name, the windows in
 * guarded pointers that turn null if a window is destroyed.
 */
#include "consult/ui/OptionPanels.h"

#include "consult/TonguePictures.h"
#include "consult/ui/THintOptionFrm.h"
#include "consult/ui/TSymOptionFrm.h"
#include "consult/ui/TTonguePicFrm.h"
#include "session/ClinicSession.h"

OptionPanels::OptionPanels(ClinicSession &session, ConsultationPresenter &presenter, QWidget *owner)
    : QObject(owner)
    , m_session(session)
    , m_presenter(presenter)
    , m_owner(owner)
{
}

TSymOptionFrm *OptionPanels::page(const QString &className) const
{
    return m_pages.value(className.trimmed());
}

TSymOptionFrm *OptionPanels::createPage(const QString &className)
{
    auto *panel = new TSymOptionFrm(m_session, m_presenter);
    connect(panel, &TSymOptionFrm::followUpRequested, this, &OptionPanels::openFollowUps);
    connect(panel, &TSymOptionFrm::pictureRequested, this, &OptionPanels::openTonguePicture);
    // Loaded before it is stored, because the key is the className() the panel reports, and page()
    // looks up trimmed names.
    panel->GetSymptom(className);
    m_pages.insert(panel->className(), panel);
    return panel;
}

THintOptionFrm *OptionPanels::followUpWindow() const
{
    return m_followUps;
}

TTonguePicFrm *OptionPanels::pictureWindow() const
{
    return m_picture;
}

void OptionPanels::openFollowUps(const QString &name, const QString &id)
{
    if (!m_followUps) {
        m_followUps = new THintOptionFrm(m_session, m_presenter, m_owner);
        // The window answers its own follow-up requests, so only picture requests are connected
        // here.
        connect(&m_followUps->options(), &TSymOptionFrm::pictureRequested, this, &OptionPanels::openTonguePicture);
    }
    m_followUps->GetSymptomHint(name, id);
    m_followUps->show();
    m_followUps->raise();
}

void OptionPanels::openTonguePicture(const QString &name)
{
    if (!m_picture)
        m_picture = new TTonguePicFrm(TonguePictures(m_session.paths()), m_owner);
    m_picture->showTongue(name);
}
