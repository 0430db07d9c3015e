/*
 * Paints a tongue from the colours, coating degree and marks of a picture description. drawTongue
 * works from back to front: skin, mouth and tongue body, then coating and marks clipped to the
 * outline, and last the lip, outside the clip. The Shape computed from the image size gives the
 * helpers their positions, while many radii and steps are fixed pixels. One seeded random
 * generator passes through the layers, so adding or removing a random draw in one place changes
 * the details painted after it.
 */
#include "TonguePainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace {

// Used for the background and also to paint the bites of the tooth marks, which therefore look cut
// out of the tongue.
const QColor Skin(0xEE, 0xE3, 0xDC);
const QColor MouthInside(0x4A, 0x22, 0x28);
const QColor Lip(0xB8, 0x66, 0x68);
const QColor Bruise(0x5B, 0x2A, 0x4A);
const QColor Heat(0xD0, 0x2A, 0x36);

// top and tip are y coordinates, so tip is the larger one. width is the full width along the flat
// top edge.
struct Shape
{
    QPainterPath outline;
    qreal centreX = 0;
    qreal top = 0;
    qreal tip = 0;
    qreal width = 0;
};

Shape tongueShape(const QSize &size, const QStringList &marks)
{
    Shape s;
    s.centreX = size.width() / 2.0;
    s.top = size.height() * 0.22;
    s.tip = size.height() * 0.95;
    // For an image 400 pixels wide this gives 264, 168 or 220. If both marks are present, 胖大 wins.
    s.width = size.width() * (marks.contains(QStringLiteral("胖大")) ? 0.66 : marks.contains(QStringLiteral("瘦薄")) ? 0.42 : 0.55);
    const qreal half = s.width / 2;
    const qreal belly = s.top + (s.tip - s.top) * 0.55;
    QPainterPath &p = s.outline;
    p.moveTo(s.centreX - half, s.top);
    // The first control point lies 6 pixels outside the corner, which rounds the side. The second
    // lies level with the tip, so the curve arrives horizontally and meets its mirror image
    // without a point.
    p.cubicTo(s.centreX - half - 6, belly, s.centreX - half * 0.62, s.tip, s.centreX, s.tip);
    p.cubicTo(s.centreX + half * 0.62, s.tip, s.centreX + half + 6, belly, s.centreX + half, s.top);
    p.closeSubpath();
    return s;
}

// The points of the outline's left or right side at a height.
QPointF edgeAt(const Shape &s, qreal y, bool left)
{
    QPointF best = left ? QPointF(s.centreX - s.width / 2, y) : QPointF(s.centreX + s.width / 2, y);
    qreal bestDistance = 1e9;
    // The curve is sampled at 401 points and the one nearest in height on the wanted side is
    // taken. The closing line along the top belongs to the outline too, so heights close to it
    // could return a point between the corners; the callers stay well below.
    for (int i = 0; i <= 400; ++i) {
        const QPointF p = s.outline.pointAtPercent(i / 400.0);
        // A point exactly on the centre line counts as right.
        if ((p.x() < s.centreX) != left)
            continue;
        if (const qreal d = std::abs(p.y() - y); d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

void drawCoating(QPainter &p, const Shape &s, const kb::TonguePicture &picture, QRandomGenerator &random)
{
    // Degree 0 or an empty colour means a bare tongue.
    if (picture.coating.isEmpty() || picture.coat == 0)
        return;
    const QColor coat(picture.coating);
    const int alpha = picture.coat == 1 ? 150 : 225;
    const QPointF centre(s.centreX, s.top + (s.tip - s.top) * 0.38);
    const bool scant = picture.marks.contains(QStringLiteral("少苔"));
    // Returns after the islands, so neither the grains of degree 3 nor bare patches appear
    // together with 少苔.
    if (scant) {
        // A few thin islands near the root.
        for (int i = 0; i < 5; ++i) {
            // Islands spread 22% of the width to either side of the centre and start 10 to 70
            // pixels below the top.
            const QPointF at(centre.x() - s.width * 0.22 + random.bounded(s.width * 0.44), s.top + 10 + random.bounded(60.0));
            QRadialGradient g(at, 18);
            g.setColorAt(0, withAlpha(coat, 140));
            g.setColorAt(1, withAlpha(coat, 0));
            p.setBrush(g);
            p.setPen(Qt::NoPen);
            p.drawEllipse(at, 18, 12);
        }
        return;
    }
    const qreal rx = s.width * (picture.coat == 1 ? 0.36 : 0.42);
    const qreal ry = (s.tip - s.top) * (picture.coat == 1 ? 0.42 : 0.55);
    // A gradient of radius 1 is stretched together with a unit circle below, which makes it fade
    // evenly towards an elliptical rim.
    QRadialGradient g(centre, 1);
    g.setColorAt(0, withAlpha(coat, alpha));
    // Integer arithmetic: 225 becomes 168 and 150 becomes 112.
    g.setColorAt(0.7, withAlpha(coat, alpha * 3 / 4));
    g.setColorAt(1, withAlpha(coat, 0));
    p.save();
    // Moving to the centre and back around the scaling keeps the centre in place; scaling alone
    // would shift the ellipse away from it.
    p.translate(centre);
    p.scale(rx, ry);
    p.translate(-centre);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 1, 1);
    // Also brings back the caller's pen, so the grains and patches below have no border because
    // drawTongue set no pen beforehand.
    p.restore();
    if (picture.coat == 3) {
        // A greasy coating: fine grains all over it.
        for (int i = 0; i < 900; ++i) {
            const qreal a = random.bounded(2 * M_PI);
            // The square root spreads the grains evenly over the area; without it they would crowd
            // the centre. A draw of 0.25 gives 0.5 times 0.85, or 0.425 of the radius.
            const qreal r = std::sqrt(random.generateDouble()) * 0.85;
            const QPointF at(centre.x() + std::cos(a) * r * rx, centre.y() + std::sin(a) * r * ry);
            p.setBrush(withAlpha(coat.lighter(104 + random.bounded(10)), 200));
            p.drawEllipse(at, 1.6, 1.6);
        }
    }
    // Painted after the grains and opaque, so it covers them.
    if (picture.marks.contains(QStringLiteral("剥落"))) {
        // Bare patches where the coating has come off, shiny and without grain.
        const QColor bare = QColor(picture.body).lighter(106);
        // The offsets are fractions of the tongue's width and length, measured from the coating's
        // centre.
        for (const QPointF offset : {QPointF(-0.18, -0.1), QPointF(0.12, 0.15), QPointF(0.05, -0.3)}) {
            const QPointF at(centre.x() + offset.x() * s.width, centre.y() + offset.y() * (s.tip - s.top));
            QPainterPath patch;
            const int corners = 9;
            for (int i = 0; i < corners; ++i) {
                const qreal a = 2 * M_PI * i / corners;
                // A corner every 40 degrees at a random distance of 16 to 26 pixels, widened by
                // 1.3, gives an uneven edge.
                const qreal r = 16 + random.bounded(10.0);
                const QPointF q(at.x() + std::cos(a) * r * 1.3, at.y() + std::sin(a) * r);
                i == 0 ? patch.moveTo(q) : patch.lineTo(q);
            }
            patch.closeSubpath();
            p.setBrush(bare);
            p.drawPath(patch);
        }
    }
}

void drawMarks(QPainter &p, const Shape &s, const kb::TonguePicture &picture, QRandomGenerator &random)
{
    const QColor body(picture.body);
    const QStringList &marks = picture.marks;
    p.setPen(Qt::NoPen);
    if (marks.contains(QStringLiteral("边红"))) {
        // The stroke is centred on the outline and the caller's clip cuts off its outer half, so
        // about 9 of the 18 pixels remain.
        QPen rim(withAlpha(Heat, 150), 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(s.outline, rim);
    }
    if (marks.contains(QStringLiteral("尖红"))) {
        const QPointF tip(s.centreX, s.tip - 22);
        QRadialGradient g(tip, 60);
        g.setColorAt(0, withAlpha(Heat, 190));
        g.setColorAt(1, withAlpha(Heat, 0));
        p.setBrush(g);
        p.drawEllipse(tip, 60, 60);
    }
    if (marks.contains(QStringLiteral("齿痕"))) {
        // The teeth have pressed scallops into both sides.
        const QColor pressed = withAlpha(body.darker(135), 200);
        // At a height of 400 the tongue runs from 88 to 380, so the pairs sit at 128, 154 and on
        // to 310: eight rows that leave the round tip free.
        for (qreal y = s.top + 40; y < s.tip - 50; y += 26) {
            for (bool left : {true, false}) {
                const QPointF edge = edgeAt(s, y, left);
                p.setBrush(pressed);
                p.drawEllipse(edge, 9, 11);
                p.setBrush(Skin);
                // Shifted 6 pixels outward with a radius of 8, the skin colour bites 2 pixels into
                // the tongue. The darker ellipse reaches 9, so a crescent remains along the bite.
                p.drawEllipse(edge + QPointF(left ? -6 : 6, 0), 8, 10);
            }
        }
    }
    if (marks.contains(QStringLiteral("裂纹"))) {
        QPen crack(body.darker(175), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(crack);
        const qreal length = s.tip - s.top;
        for (int i = 0; i < 6; ++i) {
            // Six cracks start on the centre line at 20% to 70% of the length, alternating left
            // and right.
            const qreal y = s.top + length * (0.2 + 0.1 * i);
            const qreal side = i % 2 ? 1 : -1;
            QPainterPath branch(QPointF(s.centreX, y));
            branch.quadTo(QPointF(s.centreX + side * s.width * 0.12, y + 6),
                          QPointF(s.centreX + side * s.width * (0.2 + random.bounded(0.08)), y + 18));
            p.drawPath(branch);
        }
        // The bruises below are filled shapes and would otherwise get the crack's dark border.
        p.setPen(Qt::NoPen);
    }
    if (marks.contains(QStringLiteral("瘀斑"))) {
        for (int i = 0; i < 7; ++i) {
            const bool left = i % 2 == 0;
            // Seven spots from 30% to 78% of the length, four on the left and three on the right.
            const QPointF edge = edgeAt(s, s.top + (s.tip - s.top) * (0.3 + 0.08 * i), left);
            // Moved 18 pixels inward, more than the largest radius of 10, so the clip does not cut
            // the spot at the side.
            const QPointF at = edge + QPointF(left ? 18 : -18, 0);
            p.setBrush(withAlpha(Bruise, 150 + random.bounded(60)));
            p.drawEllipse(at, 5 + random.bounded(5.0), 4 + random.bounded(4.0));
        }
    }
}

} // namespace

// The seed uses sizes and the degree, not the text itself: a finding of size 3 with one mark and
// degree 2 gives 23757 + 104729 + 2 = 128488. Findings equal in these numbers share the same
// random details.
QImage drawTongue(const kb::TonguePicture &picture, const QSize &size)
{
    // A new QImage has undefined pixels, so the background has to fill the whole area before
    // anything else is painted.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The same grains and patches for the same picture on every build.
    QRandomGenerator random(quint32(picture.finding.size() * 7919 + picture.marks.size() * 104729 + picture.coat));

    QRadialGradient background(QPointF(size.width() / 2.0, size.height() * 0.4), size.width() * 0.8);
    background.setColorAt(0, Skin);
    background.setColorAt(1, Skin.darker(112));
    p.fillRect(image.rect(), background);

    const Shape s = tongueShape(size, picture.marks);
    // The mouth reaches from 2% to 38% of the height and the tongue starts at 22%, so its root
    // lies inside the opening.
    const QRectF mouth(size.width() * 0.12, size.height() * 0.02, size.width() * 0.76, size.height() * 0.36);
    p.setPen(Qt::NoPen);
    p.setBrush(MouthInside);
    p.drawEllipse(mouth);

    const QColor body(picture.body);
    QRadialGradient flesh(QPointF(s.centreX, s.top + (s.tip - s.top) * 0.45), s.width * 0.75);
    flesh.setColorAt(0, body.lighter(108));
    flesh.setColorAt(0.75, body);
    flesh.setColorAt(1, body.darker(118));
    p.setBrush(flesh);
    p.drawPath(s.outline);

    p.save();
    // Keeps the wide strokes, glows and tooth marks inside the tongue; the restore below lifts the
    // clip for the lip.
    p.setClipPath(s.outline);
    drawCoating(p, s, picture, random);
    drawMarks(p, s, picture, random);
    // The groove down the middle and a wet shine.
    p.setPen(QPen(withAlpha(body.darker(140), 120), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s.centreX, s.top + 10), QPointF(s.centreX, s.top + (s.tip - s.top) * 0.7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 45));
    p.drawEllipse(QPointF(s.centreX - s.width * 0.18, s.top + (s.tip - s.top) * 0.55), s.width * 0.08, 18);
    p.restore();

    // The upper lip over the root of the tongue.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Lip, 16, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so this runs
    // from 10 to 170 degrees over the upper half.
    p.drawArc(mouth.adjusted(-4, -4, 4, 4), 10 * 16, 160 * 16);
    p.setPen(QPen(Lip.darker(110), 10, Qt::SolidLine, Qt::RoundCap));
    // Centred 2 pixels above the top edge and 10 wide, this line hides the flat cut of the
    // tongue's outline.
    p.drawLine(QPointF(mouth.left() + 8, s.top - 2), QPointF(mouth.right() - 8, s.top - 2));
    return image;
}
