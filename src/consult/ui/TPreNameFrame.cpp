/*
 * Draws one formula group as a clickable row. The constructor builds the labels and ends in
 * clear(), so a row starts blank and hidden; show() fills it from a slot and reveals it. The
 * warning text is kept in m_taboo, which decides whether the warning image is visible and is what
 * tabooClicked sends.
 */
#include "consult/ui/TPreNameFrame.h"

#include "consult/AnalysisView.h"
#include "widgets/Look.h"

#include <QHBoxLayout>

TPreNameFrame::TPreNameFrame(const QString &objectName, QWidget *parent)
    : ClickLabel(objectName, {}, parent)
{
    look::setRole(this, look::Role::Line);
    setFixedHeight(36);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setProperty("cyNote", true);
    lblScore = new QLabel(this);
    lblScore->setObjectName(QStringLiteral("lblScore"));
    imgTaboo = new ClickLabel(QStringLiteral("imgTaboo"), {}, this);
    imgTaboo->setPixmap(look::glyph(look::Glyph::Warning, look::palette::Current, 18));
    imgTaboo->setToolTip(QStringLiteral("点击查看注意事情"));
    imgCurr = new QLabel(this);
    imgCurr->setObjectName(QStringLiteral("imgCurr"));
    imgCurr->setPixmap(look::glyph(look::Glyph::Arrow, look::palette::Text, 16));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 8, 0);
    layout->setSpacing(6);
    layout->addWidget(lblName);
    layout->addWidget(lblHint);
    layout->addStretch(1);
    layout->addWidget(lblScore);
    layout->addWidget(imgTaboo);
    layout->addWidget(imgCurr);
    // m_taboo is read at the click, so this one connection serves whichever slot was shown last.
    connect(imgTaboo, &ClickLabel::clicked, this, [this] { Q_EMIT tabooClicked(m_taboo); });
    clear();
}

// Hides QWidget::show() by name, so the row is revealed through setVisible. Each label is set
// anew, and no clear() is needed first.
void TPreNameFrame::show(const FormulaSlot &slot)
{
    const HerbGroup &g = slot.group;
    lblName->setText(g.PreName);
    lblHint->setText(g.Hint);
    lblHint->setVisible(!g.Hint.isEmpty());
    // A score of "85" reads "85%"; an empty one stays blank instead of a lone percent sign.
    lblScore->setText(g.Score.isEmpty() ? QString() : g.Score + QLatin1Char('%'));
    m_taboo = g.taboo;
    imgTaboo->setVisible(!m_taboo.isEmpty());
    setToolTip(g.synName.isEmpty() ? g.PreName : g.synName + QStringLiteral("：") + g.PreName);
    setVisible(true);
}

void TPreNameFrame::clear()
{
    lblName->clear();
    lblHint->clear();
    lblScore->clear();
    m_taboo.clear();
    imgTaboo->hide();
    setVisible(false);
}
