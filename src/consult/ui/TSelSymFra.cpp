/*
 * Draws a finding as a name with small image buttons and turns clicks on them into signals; it
 * changes no finding itself. Both kinds share the shape shp, whose "current" state is the single
 * place where primary and ticked are stored. The follow-up image is a pair, imgAdd at rest and
 * imgAdd1 under the pointer, swapped by enter and leave signals. Only a chip gets the context menu
 * for removal.
 */
#include "consult/ui/TSelSymFra.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int ShapeHeight = 26;
constexpr int ImageSize = 14;

// Makes an image button 20 pixels wide (14 plus 6) and as tall as the name. It starts hidden, so
// an image takes no room until a setter reveals it.
ClickLabel *image(const QString &name, look::Glyph glyph, const QColor &colour, const QString &hint, QWidget *parent)
{
    auto *label = new ClickLabel(name, {}, parent);
    label->setPixmap(look::glyph(glyph, colour, ImageSize));
    label->setFixedSize(ImageSize + 6, ShapeHeight);
    label->setToolTip(hint);
    label->hide();
    return label;
}

} // namespace

TSelSymFra::TSelSymFra(QWidget *parent, Kind kind)
    : QWidget(parent)
{
    shp = new QWidget(this);
    shp->setObjectName(QStringLiteral("shp"));
    look::setRole(shp, kind == Kind::Chip ? look::Role::Chip : look::Role::Tile);

    lblName = new ClickLabel(QStringLiteral("lblName"), {}, shp);
    lblName->setFixedHeight(ShapeHeight);
    connect(lblName, &ClickLabel::clicked, this, &TSelSymFra::clicked);

    using look::Glyph;
    imgAdd = image(QStringLiteral("imgAdd"), Glyph::Plus, look::palette::Text, QStringLiteral("查看问诊提示"), shp);
    imgAdd1 = image(QStringLiteral("imgAdd1"), Glyph::Plus, look::palette::Current, QStringLiteral("点击查看问诊提示"), shp);
    imgHelp = image(QStringLiteral("imgHelp"), Glyph::Picture, look::palette::Text, QStringLiteral("查看舌象图片"), shp);
    // Entering is watched on imgAdd but leaving and clicking on imgAdd1, because the swap puts
    // imgAdd1 in place while the pointer is there.
    connect(imgAdd, &ClickLabel::entered, this, [this] { setFollowUpHot(true); });
    connect(imgAdd1, &ClickLabel::left, this, [this] { setFollowUpHot(false); });
    connect(imgAdd1, &ClickLabel::clicked, this, &TSelSymFra::followUpRequested);
    connect(imgHelp, &ClickLabel::clicked, this, &TSelSymFra::pictureRequested);

    auto *shapeLayout = new QHBoxLayout(shp);
    shapeLayout->setContentsMargins(0, 0, 0, 0);
    shapeLayout->setSpacing(0);
    for (ClickLabel *part : {lblName, imgAdd, imgAdd1, imgHelp})
        shapeLayout->addWidget(part);

    pnlL = new QWidget(this);
    pnlL->setObjectName(QStringLiteral("pnlL"));
    pnlL->setFixedHeight(2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the chip is as wide as its name and images
    layout->addWidget(shp);
    layout->addWidget(pnlL);

    // A tile ends here without the delete action, so removeRequested is emitted by chips alone.
    if (kind == Kind::Tile)
        return;
    auto *remove = new QAction(QStringLiteral("删除"), this);
    connect(remove, &QAction::triggered, this, &TSelSymFra::removeRequested);
    addAction(remove);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TSelSymFra::setName(const QString &name)
{
    m_name = name;
    // The spaces pad the label only; name() returns the text without them.
    lblName->setText(QLatin1Char(' ') + name + QLatin1Char(' '));
}

void TSelSymFra::setPrimary(bool primary)
{
    look::setCurrent(shp, primary);
    look::setCurrent(lblName, primary); // the name's colour follows its own state
}

// Reads the same flag as isTicked, so a widget can't hold the two states separately.
bool TSelSymFra::isPrimary() const { return look::isCurrent(shp); }

// Unlike setPrimary, leaves the name's own state alone, so ticking changes the shape but not the
// name's colour.
void TSelSymFra::setTicked(bool ticked) { look::setCurrent(shp, ticked); }

bool TSelSymFra::isTicked() const { return look::isCurrent(shp); }

void TSelSymFra::setFollowUpShown(bool shown)
{
    imgAdd->setVisible(shown);
    // Drops a hover still in progress; otherwise both plus images could be visible together.
    imgAdd1->hide();
}

void TSelSymFra::setPicturesShown(bool shown) { imgHelp->setVisible(shown); }

// Leaving brings imgAdd back unconditionally, so this is meant to be reached only from the images'
// own signals, when follow-ups are shown.
void TSelSymFra::setFollowUpHot(bool hot)
{
    imgAdd1->setVisible(hot);
    imgAdd->setVisible(!hot);
}
