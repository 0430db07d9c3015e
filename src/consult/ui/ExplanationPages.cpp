/*
 * Resolves a page path to a link at each call, so the current settings decide each time, then
 * opens it in the desktop's browser or in one reused window.
 */
#include "consult/ui/ExplanationPages.h"

#include "consult/ExplanationLinks.h"
#include "consult/ui/TKnowledgePageFrm.h"
#include "data/AppSettings.h"
#include "session/ClinicSession.h"
#include "widgets/MessageService.h"

#include <QDesktopServices>

ExplanationPages::ExplanationPages(ClinicSession &session, QWidget *owner)
    : m_session(session)
    , m_owner(owner)
{
}

void ExplanationPages::open(const QString &page)
{
    const ExplanationLink link = ExplanationLink::of(m_session.settings().knowledgeSiteUrl(), m_session.paths(), page);
    if (!link.isValid()) {
        ShowMessage(QStringLiteral("该功能尚未开放"));
        return;
    }
    if (!link.local) {
        QDesktopServices::openUrl(link.url);
        return;
    }
    // QPointer turns null when the window is destroyed, so the next local page makes a new one.
    if (!m_window)
        m_window = new TKnowledgePageFrm(m_owner);
    m_window->showPage(link.url);
}
