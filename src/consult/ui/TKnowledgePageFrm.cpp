/*
 * Shows local explanation pages in one reusable window. showPage loads a URL into the browser, and
 * the browser's sourceChanged signal then sets the window title, so following a link inside a page
 * retitles the window too.
 */
#include "consult/ui/TKnowledgePageFrm.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TKnowledgePageFrm::TKnowledgePageFrm(QWidget *parent)
    : TBaseFrm(parent)
{
    setObjectName(QStringLiteral("TKnowledgePageFrm"));
    resize(820, 640);
    tbPage = new QTextBrowser(pnlBaseCenter);
    tbPage->setObjectName(QStringLiteral("tbPage"));
    tbPage->setOpenExternalLinks(true); // links off the site go to the desktop's browser
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbPage);
    connect(tbPage, &QTextBrowser::sourceChanged, this, [this] { setTitle(tbPage->documentTitle()); });
}

void TKnowledgePageFrm::showPage(const QUrl &url)
{
    tbPage->setSource(url);
    show();
    // Brings forward a window that is already open behind others, where show alone changes
    // nothing.
    raise();
    activateWindow();
}
