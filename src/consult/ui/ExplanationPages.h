#pragma once

#include <QPointer>
#include <QString>

class ClinicSession;
class QWidget;
class TKnowledgePageFrm;

// Opens the explanation pages (help, syndromes, formulas, herbs): pages of the
// knowledge web site in the desktop's browser, the local pages in the
// program's page window, made on first use. When neither has the page the
// user is told the function is not available.
class ExplanationPages
{
public:
    ExplanationPages(ClinicSession &session, QWidget *owner);

    // A path of the site such as "/syn/1.html".
    void open(const QString &page);

private:
    ClinicSession &m_session;
    QWidget *m_owner;
    QPointer<TKnowledgePageFrm> m_window;
};
