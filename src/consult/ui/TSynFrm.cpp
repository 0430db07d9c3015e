/*
 * Presents the presenter's analysis result in a fixed set of widgets: five formula rows and five
 * syndrome cards, made once and then refilled. Each resultChanged runs showResult, which clears
 * everything and fills as many places as the result has entries. Clicks travel back as zero-based
 * indexes to the presenter, warnings open a shared window, and a card's help click leaves as
 * explanationRequested. The widgets' order must match the order of the result's lists, since only
 * positions link them.
 */
#include "consult/ui/TSynFrm.h"

#include "consult/ConsultationPresenter.h"
#include "consult/ui/TDiseaseItemFra.h"
#include "consult/ui/TPreNameFrame.h"
#include "consult/ui/TTabooFrm.h"
#include "engine/KnowledgePages.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel *sectionTitle(const QString &name, const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(name);
    title->setFont(look::screenFont(15, true));
    return title;
}

} // namespace

TSynFrm::TSynFrm(ConsultationPresenter &presenter, QWidget *parent)
    : QWidget(parent)
    , m_presenter(presenter)
{
    setObjectName(QStringLiteral("TSynFrm"));
    look::setRole(this, look::Role::WorkArea);

    pnlSynAITit = look::titleStrip(QStringLiteral("pnlSynAITit"), QStringLiteral("方剂推荐"), this);

    // Made without a parent because the scroll area below takes ownership of it.
    pnlSynAll = new QWidget;
    pnlSynAll->setObjectName(QStringLiteral("pnlSynAll"));
    look::setRole(pnlSynAll, look::Role::WorkArea);
    auto *all = new QVBoxLayout(pnlSynAll);
    all->setContentsMargins(5, 5, 5, 5);
    all->setSpacing(10);

    lblEmpty = new QLabel(pnlSynAll);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setWordWrap(true);
    lblEmpty->setContentsMargins(10, 20, 10, 0);
    all->addWidget(lblEmpty);

    gbPreGrp = new QWidget(pnlSynAll);
    gbPreGrp->setObjectName(QStringLiteral("gbPreGrp"));
    auto *groups = new QVBoxLayout(gbPreGrp);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(5);
    groups->addWidget(sectionTitle(QStringLiteral("lblPreGrpTit"), QStringLiteral("组方/名医方"), gbPreGrp));
    for (int i = 1; i <= 5; ++i) {
        auto *slot = new TPreNameFrame(QStringLiteral("Pre%1").arg(i), gbPreGrp);
        groups->addWidget(slot);
        // Object names count from 1 but the presenter's slots from 0: a click on Pre3 opens slot
        // 2.
        connect(slot, &ClickLabel::clicked, this, [this, i] { m_presenter.openSlot(i - 1); });
        connect(slot, &TPreNameFrame::tabooClicked, this, &TSynFrm::showWarnings);
        ArrPre << slot;
    }
    all->addWidget(gbPreGrp);

    lblSynTit = sectionTitle(QStringLiteral("lblSynTit"), QStringLiteral("经方/时方"), pnlSynAll);
    all->addWidget(lblSynTit);
    for (int i = 1; i <= 5; ++i) {
        auto *card = new TDiseaseItemFra(QStringLiteral("Syn%1").arg(i), pnlSynAll);
        all->addWidget(card);
        // The card's position is captured here, and the line within the card comes with the
        // signal; Syn2 reports card 1.
        connect(card, &TDiseaseItemFra::formulaClicked, this, [this, i](int line) { m_presenter.openCardFormula(i - 1, line); });
        connect(card, &TDiseaseItemFra::tabooClicked, this, &TSynFrm::showWarnings);
        connect(card, &TDiseaseItemFra::helpClicked, this,
                [this](int syndromeId) { Q_EMIT explanationRequested(knowledgepages::syndromePage(syndromeId)); });
        arrSyn << card;
    }
    all->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbSyn"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(pnlSynAll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlSynAITit);
    layout->addWidget(scroll, 1);

    connect(&m_presenter, &ConsultationPresenter::resultChanged, this, &TSynFrm::showResult);
    // Run once by hand, as the presenter may already hold a result and no signal has reached this
    // panel yet. With none, it shows the introductory hint.
    showResult();
}

// Empties the view only: the presenter's result is untouched, and so is lblEmpty, which showResult
// sets.
void TSynFrm::ClearResult()
{
    for (TPreNameFrame *slot : std::as_const(ArrPre))
        slot->clear();
    for (TDiseaseItemFra *card : std::as_const(arrSyn))
        card->clear();
    gbPreGrp->hide();
    lblSynTit->hide();
}

void TSynFrm::showResult()
{
    // Clearing first hides the places the new result doesn't fill. With two formula slots after
    // four, Pre3 and Pre4 would otherwise keep their old content.
    ClearResult();
    const AnalysisView &view = m_presenter.result();
    // Bounded by both lists: of seven slots the first five are shown, and of two just those two.
    for (int i = 0; i < view.formulaSlots.size() && i < ArrPre.size(); ++i)
        ArrPre[i]->show(view.formulaSlots[i]);
    for (int i = 0; i < view.cards.size() && i < arrSyn.size(); ++i)
        arrSyn[i]->show(view.cards[i]);
    // A section's heading appears only with at least one entry under it.
    gbPreGrp->setVisible(!view.formulaSlots.isEmpty());
    lblSynTit->setVisible(!view.cards.isEmpty());
    lblEmpty->setVisible(view.isEmpty());
    // An empty result has two meanings: the analysis ran and matched nothing, or it hasn't run
    // yet. The text tells the user which applies.
    lblEmpty->setText(view.ran ? QStringLiteral("没有找到相符的证候，可补充症状、舌象或脉象后再看")
                               : QStringLiteral("录入两个以上症状，或点击一个症状设为主症，这里即显示辩证与方剂推荐"));
}

void TSynFrm::showWarnings(const QString &taboo)
{
    // Created at the first warning and then reused. The QPointer turns null if the window is
    // destroyed, for example along with its parent, and the next warning makes a new one.
    if (!m_taboo)
        m_taboo = new TTabooFrm(window());
    m_taboo->showWarnings(taboo);
}
