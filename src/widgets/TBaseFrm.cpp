/*
 * Builds the frame common to the dialogs: strips around a title bar and an empty centre, stacked
 * in layouts without gaps. The constructor wires the close image and hands the title bar to a
 * WindowMover. Each show runs Init() again, clears the hover state, rounds the corners and, unless
 * the dialog was already placed, centres it before QDialog sees the event.
 */
#include "widgets/TBaseFrm.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"
#include "widgets/WindowMover.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int TitleHeight = 45;
constexpr int StripWidth = 3;

// `along` is the direction the strip runs in; only its thickness is fixed, so the layout stretches
// it to full length.
QWidget *strip(const QString &name, QWidget *parent, Qt::Orientation along)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    look::setRole(w, look::Role::FrameStrip);
    if (along == Qt::Horizontal)
        w->setFixedHeight(StripWidth);
    else
        w->setFixedWidth(StripWidth);
    return w;
}

} // namespace

TBaseFrm::TBaseFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFont(look::screenFont(16));
    look::setRole(this, look::Role::Panel);

    pnlBaseTop = new QLabel(this);
    pnlBaseTop->setObjectName(QStringLiteral("pnlBaseTop"));
    look::setRole(pnlBaseTop, look::Role::Panel);
    pnlBaseTop->setIndent(15);

    pnlBaseClose = new QWidget(pnlBaseTop);
    pnlBaseClose->setObjectName(QStringLiteral("pnlBaseClose"));
    look::setRole(pnlBaseClose, look::Role::CloseButton);
    imgClose = new ClickLabel(QStringLiteral("imgClose"), {}, pnlBaseClose);
    imgClose->setPixmap(look::glyph(look::Glyph::Close, look::palette::Text, 24));
    imgClose->setFixedSize(24, 24);
    // The layout keeps the image centred in the larger square panel that Init() sizes.
    auto *closeLayout = new QHBoxLayout(pnlBaseClose);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    closeLayout->addWidget(imgClose, 0, Qt::AlignCenter);
    // The whole close panel turns red under the pointer, the image too.
    connect(imgClose, &ClickLabel::entered, pnlBaseClose, [this] { look::setHot(pnlBaseClose, true); });
    connect(imgClose, &ClickLabel::left, pnlBaseClose, [this] { look::setHot(pnlBaseClose, false); });
    connect(imgClose, &ClickLabel::clicked, this, &QDialog::close);

    auto *topLayout = new QHBoxLayout(pnlBaseTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the close panel to the right end; the title is the label's own text,
    // drawn beside it.
    topLayout->addStretch();
    topLayout->addWidget(pnlBaseClose);

    pnlBaseCenter = new QWidget(this);
    pnlBaseCenter->setObjectName(QStringLiteral("pnlBaseCenter"));
    look::setRole(pnlBaseCenter, look::Role::Panel);

    pnlLogo = new QLabel(this);
    pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
    pnlLogo->hide();

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addWidget(strip(QStringLiteral("pnlTopLL1"), this, Qt::Vertical));
    titleRow->addWidget(pnlBaseTop);
    titleRow->addWidget(strip(QStringLiteral("pnlTopRL1"), this, Qt::Vertical));

    auto *bodyRow = new QHBoxLayout;
    bodyRow->setSpacing(0);
    bodyRow->addWidget(strip(QStringLiteral("pnlBaseLeft"), this, Qt::Vertical));
    bodyRow->addWidget(pnlBaseCenter, 1);
    bodyRow->addWidget(strip(QStringLiteral("pnlBaseRight"), this, Qt::Vertical));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(strip(QStringLiteral("pnlBaseTop1"), this, Qt::Horizontal));
    root->addLayout(titleRow);
    root->addLayout(bodyRow, 1);
    root->addWidget(strip(QStringLiteral("pnlBaseBtm"), this, Qt::Horizontal));

    // The notice panel is in no layout, so it floats over the dialog and SetPBS() has to size and
    // place it.
    pnlPBM = new QLabel(this);
    pnlPBM->setObjectName(QStringLiteral("pnlPBM"));
    look::setRole(pnlPBM, look::Role::Notice);
    pnlPBM->setAlignment(Qt::AlignCenter);
    pnlPBM->hide();

    auto *mover = new WindowMover(this);
    mover->addHandle(pnlBaseTop);

    Init();
}

void TBaseFrm::setTitle(const QString &title)
{
    pnlBaseTop->setText(title);
    setWindowTitle(title);
}

QString TBaseFrm::title() const { return pnlBaseTop->text(); }

// Runs in the constructor and again on each show, so a title font or bar height that a derived
// dialog sets beforehand is replaced.
void TBaseFrm::Init()
{
    pnlBaseTop->setFixedHeight(TitleHeight);
    pnlBaseTop->setFont(look::screenFont(16, true));
    pnlBaseClose->setFixedSize(TitleHeight, TitleHeight);
}

void TBaseFrm::SetPBS(const QString &title, int tag)
{
    if (tag == 1) {
        pnlPBM->hide();
        return;
    }
    pnlPBM->setText(title);
    pnlPBM->adjustSize();
    // 40 px of room around the text, but at least 240 wide: a 180 px label becomes 240, a 300 px
    // one 340. The position is computed once per call and does not follow a later resize.
    pnlPBM->resize(qMax(pnlPBM->width() + 40, 240), 60);
    pnlPBM->move((width() - pnlPBM->width()) / 2, (height() - pnlPBM->height()) / 2);
    pnlPBM->show();
    pnlPBM->raise();
    // Paints at once, so the notice is visible even if the caller goes on to work without
    // returning to the event loop.
    pnlPBM->repaint();
}

// A dialog cannot be centred on itself, so naming it as its own owner falls back to the parent.
void TBaseFrm::setOwner(QWidget *owner) { m_owner = owner == this ? nullptr : owner; }

void TBaseFrm::showEvent(QShowEvent *event)
{
    Init();
    // Closed by its close image, the dialog saw no leave event: it opens unhovered.
    look::setHot(pnlBaseClose, false);
    look::setHot(imgClose, false);
    look::roundCorners(this, 5);
    // A dialog placed by its opener stays where it was put.
    if (!testAttribute(Qt::WA_Moved))
        centreOnOwner();
    QDialog::showEvent(event);
}

// Uses the owner's top-level window if the owner is visible, else the primary screen without its
// reserved areas. For a 1000 by 800 window at (100, 100) the centre is (599, 499); a 435 by 234
// dialog has its own at (217, 116) and so lands at (382, 383). move() also sets WA_Moved, so later
// shows keep the position unless that flag is cleared.
void TBaseFrm::centreOnOwner()
{
    QRect area;
    if (QWidget *owner = m_owner ? m_owner.data() : parentWidget(); owner && owner->isVisible())
        area = owner->window()->frameGeometry();
    else if (QScreen *screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}
