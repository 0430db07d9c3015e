/*
 * Builds the widgets of a syndrome card once and then only fills or empties them. The constructor
 * ends with clear(), so a new card is hidden until show() gives it a syndrome. Clicks leave as
 * signals that carry the stored syndrome id, a line number or a warning text, and the receiver
 * decides what to open.
 */
#include "consult/ui/TDiseaseItemFra.h"

#include "consult/AnalysisView.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

} // namespace

TDiseaseItemFra::TDiseaseItemFra(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    look::setRole(this, look::Role::WorkArea);

    lblSyn = new QLabel(this);
    lblSyn->setObjectName(QStringLiteral("lblSyn"));
    lblSyn->setFont(look::screenFont(16, true));
    imgHelp = new ClickLabel(QStringLiteral("imgHelp"), {}, this);
    imgHelp->setPixmap(look::glyph(look::Glyph::Help, look::palette::Text, 18));
    imgHelp->setToolTip(QStringLiteral("查看解释"));
    // The id is read at the click, so the signal names the syndrome shown at that moment.
    connect(imgHelp, &ClickLabel::clicked, this, [this] { Q_EMIT helpClicked(m_id); });

    pnlPre1 = new QWidget(this);
    pnlPre1->setObjectName(QStringLiteral("pnlPre1"));
    look::setRole(pnlPre1, look::Role::Field);
    pnlPre1->setFixedSize(100, 8);
    // The bar is in no layout, so show() can set its width by hand inside the 100 by 8 frame.
    pnlPer = new QWidget(pnlPre1);
    pnlPer->setObjectName(QStringLiteral("pnlPer"));
    pnlPer->setAttribute(Qt::WA_StyledBackground);

    lblTre = new QLabel(this);
    lblTre->setObjectName(QStringLiteral("lblTre"));
    lblTre->setWordWrap(true);

    auto *linesBox = new QVBoxLayout;
    linesBox->setSpacing(4);
    // Lines count from 1 in names and signals but from 0 in m_lines: a click on the second line
    // emits formulaClicked(2), and its warning is m_lines[1].
    for (int i = 1; i <= 3; ++i) {
        Line line;
        line.panel = new ClickLabel(QStringLiteral("pnlL%1").arg(i), {}, this);
        look::setRole(line.panel, look::Role::Line);
        line.panel->setFixedHeight(30);
        line.name = new QLabel(line.panel);
        line.name->setObjectName(QStringLiteral("lblPre%1").arg(i));
        line.taboo = new ClickLabel(QStringLiteral("imgTaboo%1").arg(i), {}, line.panel);
        line.taboo->setPixmap(look::glyph(look::Glyph::Warning, look::palette::Current, 18));
        line.taboo->setToolTip(QStringLiteral("点击查看注意事情"));
        line.arrow = new QLabel(line.panel);
        line.arrow->setObjectName(QStringLiteral("imgCur%1").arg(i));
        line.arrow->setPixmap(look::glyph(look::Glyph::Arrow, look::palette::Text, 16));
        auto *row = new QHBoxLayout(line.panel);
        row->setContentsMargins(10, 0, 8, 0);
        row->addWidget(line.name, 1);
        row->addWidget(line.taboo);
        row->addWidget(line.arrow);
        linesBox->addWidget(line.panel);
        connect(line.panel, &ClickLabel::clicked, this, [this, i] { Q_EMIT formulaClicked(i); });
        // Looked up by index at the click, because the local line is copied into m_lines and
        // show() changes the warning there.
        connect(line.taboo, &ClickLabel::clicked, this, [this, i] { Q_EMIT tabooClicked(m_lines[i - 1].warning); });
        m_lines << line;
    }

    lblTypeTit = caption(QStringLiteral("来源："), this);
    lblType = new QLabel(this);
    lblType->setObjectName(QStringLiteral("lblType"));
    lblType->setWordWrap(true);
    lblWhy = new ClickLabel(QStringLiteral("lblWhy"), QStringLiteral("评分依据"), this);
    look::setRole(lblWhy, look::Role::Link);
    pnlWhy = new QLabel(this);
    pnlWhy->setObjectName(QStringLiteral("pnlWhy"));
    pnlWhy->setWordWrap(true);
    pnlWhy->hide();
    // Each click folds or unfolds the explanation; with pnlWhy as context the connection ends when
    // that label is destroyed.
    connect(lblWhy, &ClickLabel::clicked, pnlWhy, [this] { pnlWhy->setVisible(!pnlWhy->isVisible()); });

    auto *head = new QHBoxLayout;
    head->addWidget(lblSyn);
    head->addWidget(imgHelp);
    head->addStretch(1);
    head->addWidget(pnlPre1, 0, Qt::AlignVCenter);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    grid->addWidget(caption(QStringLiteral("辩证："), this), 0, 0);
    grid->addLayout(head, 0, 1);
    grid->addWidget(caption(QStringLiteral("治法："), this), 1, 0);
    grid->addWidget(lblTre, 1, 1);
    grid->addWidget(caption(QStringLiteral("方剂："), this), 2, 0);
    grid->addLayout(linesBox, 2, 1);
    grid->addWidget(lblTypeTit, 3, 0);
    grid->addWidget(lblType, 3, 1);
    grid->addWidget(lblWhy, 4, 1, Qt::AlignLeft);
    grid->addWidget(pnlWhy, 5, 1);
    lblTypeTit->hide();
    lblType->hide();
    clear();
}

// This overload hides QWidget::show() for callers using this type, so the card is made visible
// with setVisible(true). Each field is overwritten, so a card can be refilled without calling
// clear() first.
void TDiseaseItemFra::show(const SyndromeCard &card)
{
    m_id = card.id;
    lblSyn->setText(card.name);
    // The width is in pixels of the frame; a part beyond its 100 pixels would be clipped.
    pnlPer->setGeometry(0, 0, card.barWidth(), pnlPre1->height());
    pnlPre1->setToolTip(QString::number(card.score));
    lblTre->setText(card.Tre);
    lblType->setText(card.reference);
    for (int i = 0; i < m_lines.size(); ++i) {
        Line &line = m_lines[i];
        const bool shown = i < card.formulas.size();
        line.panel->setVisible(shown);
        line.name->setText(shown ? card.formulas[i].name : QString());
        line.panel->setProperty("formulaId", shown ? card.formulas[i].id : QString());
        line.warning = shown ? card.formulas[i].taboo : QString();
        // The warning image appears only where there is a text for it to open.
        line.taboo->setVisible(!line.warning.isEmpty());
    }
    pnlWhy->setText(card.explanation.join(QLatin1Char('\n')));
    lblWhy->setVisible(!card.explanation.isEmpty());
    // A refilled card starts folded, even if the previous explanation was open.
    pnlWhy->hide();
    setVisible(true);
}

// Leaves the card without a syndrome, so syndromeId() returns 0. The warnings are emptied along
// with the labels, so no text of the former syndrome stays behind a line.
void TDiseaseItemFra::clear()
{
    m_id = 0;
    lblSyn->clear();
    lblTre->clear();
    lblType->clear();
    pnlPer->setGeometry(0, 0, 0, 0);
    for (Line &line : m_lines) {
        line.name->clear();
        line.warning.clear();
        line.taboo->hide();
        line.panel->hide();
    }
    pnlWhy->clear();
    pnlWhy->hide();
    lblWhy->hide();
    setVisible(false);
}
