// 知识页面 (the local explanation pages) — renders `ExplanationLinks`
#pragma once

#include "widgets/TBaseFrm.h"

class QTextBrowser;
class QUrl;

// The program's own window for the local explanation pages: a page of the
// knowledge site and the pages its links lead to, titled with the page's title.
class TKnowledgePageFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TKnowledgePageFrm(QWidget *parent = nullptr);

    void showPage(const QUrl &url);

private:
    QTextBrowser *tbPage;
};
