/*
 * Lays out the rows of an option model as titled blocks of clickable tiles. GetSymptom and
 * GetSymptomHint only ask the model for rows; the model's modelReset then makes rebuild replace
 * the widgets, while dataChanged makes showTicks update the ticks in place. A click goes to the
 * presenter, and the tick follows from the model instead of being set by the click. ArrSelSym and
 * m_tileRows run in parallel and must be filled together.
 */
#include "consult/ui/TSymOptionFrm.h"

#include "consult/ConsultationPresenter.h"
#include "consult/ui/TSelSymFra.h"
#include "widgets/FlowLayout.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

TSymOptionFrm::TSymOptionFrm(ClinicSession &session, ConsultationPresenter &presenter, Layout layout, QWidget *parent)
    : QWidget(parent)
    , m_presenter(presenter)
    , m_model(session, presenter.findings())
    , m_gap(layout == Layout::Page ? 5 : 10)
{
    setObjectName(QStringLiteral("TSymOptionFrm"));
    look::setRole(this, look::Role::WorkArea);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("pnlSelSym"));
    look::setRole(m_content, look::Role::WorkArea);
    m_blocks = new QVBoxLayout(m_content);
    m_blocks->setContentsMargins(10, 10, 10, 10);
    m_blocks->setSpacing(m_gap);
    // Stays the last item and takes up spare height, so blocks keep to the top; newBlock inserts
    // in front of it.
    m_blocks->addStretch(1);

    cbSelSym = new QScrollArea(this);
    cbSelSym->setObjectName(QStringLiteral("cbSelSym"));
    cbSelSym->setFrameShape(QFrame::NoFrame);
    cbSelSym->setWidgetResizable(true);
    cbSelSym->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of m_content, which was made without a parent.
    cbSelSym->setWidget(m_content);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(cbSelSym);

    connect(&m_model, &QAbstractItemModel::modelReset, this, &TSymOptionFrm::rebuild);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &TSymOptionFrm::showTicks);
}

void TSymOptionFrm::GetSymptom(const QString &className)
{
    // The trimmed text is both what className() returns and what the model is asked for.
    m_className = className.trimmed();
    m_model.GetSymptom(m_className);
}

void TSymOptionFrm::GetSymptomHint(const QString &fid)
{
    m_model.GetSymptomHint(fid);
}

// A block under its title (none for options before the first title).
QWidget *TSymOptionFrm::newBlock(const QString &title)
{
    auto *block = new QWidget(m_content);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_gap);
    // Tests for null, not empty: newBlock({}) gives no label, while a title row with empty but
    // non-null text still gets one.
    if (!title.isNull()) {
        auto *label = new QLabel(title, block);
        // The number is taken before the label is added, so the first is lblSelSymTitle1; rebuild
        // empties the list and numbering restarts.
        label->setObjectName(QStringLiteral("lblSelSymTitle%1").arg(arrLblSelSym.size() + 1));
        label->setFont(look::screenFont(16, true));
        column->addWidget(label);
        arrLblSelSym << label;
    }
    auto *tiles = new QWidget(block);
    // From here on, rebuild puts its tiles into this block, until the next title replaces m_flow.
    m_flow = new FlowLayout(tiles, m_gap, m_gap);
    m_flow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tiles);
    m_blocks->insertWidget(m_blocks->count() - 1, block);
    m_blockWidgets << block;
    return block;
}

// The model holds other rows: the titles and tiles are made anew. Each tile is
// connected once, when it is made, so a click is one toggle however often the
// panel is filled.
void TSymOptionFrm::rebuild()
{
    for (QWidget *block : std::as_const(m_blockWidgets)) {
        block->hide();
        block->deleteLater(); // a tile of it may be the sender of the click that refills the panel
    }
    m_blockWidgets.clear();
    arrLblSelSym.clear();
    ArrSelSym.clear();
    m_tileRows.clear();
    // The old layout goes with its block; null also tells the loop that no block is open yet.
    m_flow = nullptr;

    // Tiles skip title rows, so their index differs from the row. For the rows option, title,
    // option, option, the first tile gets an untitled block, the other two go under the title, and
    // m_tileRows becomes 0, 2, 3.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const OptionPageModel::Item &item = m_model.item(row);
        if (item.kind == OptionPageModel::Kind::Title) {
            newBlock(item.text);
            continue;
        }
        if (!m_flow)
            newBlock({});
        auto *tile = new TSelSymFra(m_flow->parentWidget(), TSelSymFra::Kind::Tile);
        tile->setObjectName(QStringLiteral("SelSymFra_%1").arg(ArrSelSym.size() + 1));
        tile->setName(item.text);
        tile->setFollowUpShown(item.option.childTag == u"1");
        tile->setPicturesShown(item.pictures);
        tile->setTicked(m_model.isTicked(row));
        m_flow->addWidget(tile);
        // The row is captured and the item looked up at the click. The row stays valid because a
        // model reset replaces the tiles along with their connections.
        connect(tile, &TSelSymFra::clicked, this, [this, row] { m_presenter.toggleOption(m_model.item(row).option); });
        connect(tile, &TSelSymFra::followUpRequested, this, [this, row] {
            Q_EMIT followUpRequested(m_model.item(row).text, m_model.item(row).option.id);
        });
        connect(tile, &TSelSymFra::pictureRequested, this, [this, row] { Q_EMIT pictureRequested(m_model.item(row).text); });
        ArrSelSym << tile;
        m_tileRows << row;
    }
    // Children added to a parent already on screen start hidden, so the new blocks are shown
    // explicitly.
    for (QWidget *block : std::as_const(m_blockWidgets))
        block->show();
}

// Checks every tile whatever range the model reports as changed, and touches only those whose tick
// differs, sparing needless restyling.
void TSymOptionFrm::showTicks()
{
    for (int i = 0; i < ArrSelSym.size(); ++i) {
        const bool ticked = m_model.isTicked(m_tileRows[i]);
        if (ArrSelSym[i]->isTicked() != ticked)
            ArrSelSym[i]->setTicked(ticked);
    }
}
