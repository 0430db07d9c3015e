/*
 * Looks up a finding's picture by name, shrinks it to fit and shows it in a fixed-size window.
 * Each call replaces the previous title and picture, so one window serves many findings.
 */
#include "consult/ui/TTonguePicFrm.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The client area of the window, less its margins.
constexpr QSize PictureArea(384, 306);

} // namespace

TTonguePicFrm::TTonguePicFrm(const TonguePictures &pictures, QWidget *parent)
    : TBaseFrm(parent)
    , m_pictures(pictures)
{
    setObjectName(QStringLiteral("TTonguePicFrm"));
    setFixedSize(400, 368);
    imgTongue = new QLabel(pnlBaseCenter);
    imgTongue->setObjectName(QStringLiteral("imgTongue"));
    imgTongue->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(imgTongue);
}

void TTonguePicFrm::showTongue(const QString &name)
{
    m_tongue = name;
    setTitle(name);
    const QString file = m_pictures.fileOf(name);
    QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    // Only shrinks: a 768 by 306 picture becomes 384 by 153, while a smaller one keeps its size. A
    // null picture measures 0 by 0 and passes through unscaled.
    if (picture.width() > PictureArea.width() || picture.height() > PictureArea.height())
        picture = picture.scaled(PictureArea, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgTongue->setPixmap(picture);
    // Covers both a finding without a file and a file that can't be loaded.
    imgTongue->setVisible(!picture.isNull());
    show();
    raise();
}
