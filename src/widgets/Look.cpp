/*
 * Turns roles and states into colours: a widget carries its role and state flags as dynamic
 * properties, and the application stylesheet built here selects on those properties. The setters
 * share one path, storing the property and then repolishing so that the selectors are matched
 * again; the colours show once apply() has installed the stylesheet. Rounded corners work
 * differently, through a mask that an event filter on the widget recomputes on resize. glyph()
 * paints its pictures directly, from fractions of the requested size.
 */
#include "widgets/Look.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStyle>
#include <QWidget>

namespace look {

namespace {

const char *const RoleProperty = "cyRole";
const char *const HotProperty = "hot";
const char *const CurrentProperty = "current";

// Families in order of preference, shared by the stylesheet and screenFont() so that both ask for
// the same typeface.
const QStringList &screenFamilies()
{
    static const QStringList families{QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")};
    return families;
}

// The returned text has to equal the cyRole value in styleSheet()'s selectors exactly, or the rule
// stops matching. A value outside the enum ends in an empty name, which matches no role rule.
QString roleName(Role role)
{
    switch (role) {
    case Role::WorkArea: return QStringLiteral("work");
    case Role::Panel: return QStringLiteral("panel");
    case Role::Field: return QStringLiteral("field");
    case Role::Button: return QStringLiteral("button");
    case Role::Chrome: return QStringLiteral("chrome");
    case Role::CloseButton: return QStringLiteral("close");
    case Role::FrameStrip: return QStringLiteral("strip");
    case Role::Notice: return QStringLiteral("notice");
    case Role::Tab: return QStringLiteral("tab");
    case Role::LoginSide: return QStringLiteral("loginSide");
    case Role::LoginPage: return QStringLiteral("loginPage");
    case Role::LoginButton: return QStringLiteral("loginButton");
    case Role::Link: return QStringLiteral("link");
    case Role::Line: return QStringLiteral("line");
    case Role::Chip: return QStringLiteral("chip");
    case Role::Tile: return QStringLiteral("tile");
    case Role::Alert: return QStringLiteral("alert");
    case Role::Mark: return QStringLiteral("mark");
    }
    return {};
}

// Qt matches property selectors when a widget is polished, not when a property changes. Without
// this pair of calls the widget could keep the colours of its former state.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// `ellipse` is the full corner diameter, so the radius is half of it: 5 gives 2.5 px. The curve is
// flattened to a polygon with whole-pixel points, as a region has no partly covered pixels.
QRegion roundedRegion(const QRect &rect, int ellipse)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), ellipse / 2.0, ellipse / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

// Keeps a widget's rounded region the size of the widget.
class RoundedRegion : public QObject
{
public:
    // The widget is also the QObject parent, so the filter is deleted with it and needs no other
    // owner. The object name is what roundCorners() searches for to find a filter already in
    // place.
    RoundedRegion(QWidget *widget, int ellipse)
        : QObject(widget), m_ellipse(ellipse)
    {
        setObjectName(QStringLiteral("cyRoundedRegion"));
        widget->installEventFilter(this);
        update(widget);
    }
    void setEllipse(QWidget *widget, int ellipse)
    {
        m_ellipse = ellipse;
        update(widget);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The widget already has its new size when the resize event arrives, so rect() is current.
        // Returning false lets the widget handle the event itself as well.
        if (event->type() == QEvent::Resize)
            update(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void update(QWidget *widget) const
    {
        if (!widget->size().isEmpty())
            widget->setMask(roundedRegion(widget->rect(), m_ellipse));
    }
    int m_ellipse;
};

} // namespace

QString styleSheet()
{
    using namespace palette;
    // A role's state rule has one more attribute than its plain rule and so wins over it. Between
    // equally specific state rules the later one wins: a line both hot and current takes %BUTTON%,
    // not %LINEHOVER%. No rule sets a font size, so sizes given with setFont() stay in effect.
    QString css = QStringLiteral(R"(
QWidget { font-family: %FONT%; }
QToolTip { color: black; background: white; border: 1px solid %STRIP%; }
*[cyRole="work"] { background: %WORK%; color: %TEXT%; }
*[cyRole="panel"] { background: %PANEL%; color: %TEXT%; }
*[cyRole="work"] QLabel, *[cyRole="panel"] QLabel, *[cyRole="chrome"] QLabel, *[cyRole="work"] QCheckBox { color: %TEXT%; }
*[cyRole="work"] QGroupBox { color: %TEXT%; }
*[cyRole="field"] { background: %FIELD%; color: %TEXT%; border: none; border-radius: 5px; padding: 0 6px; }
*[cyRole="button"] { background: %BUTTON%; color: %TEXT%; border-radius: 5px; }
*[cyRole="button"][hot="true"] { background: %BUTTONHOT%; }
*[cyRole="chrome"] { background: %CHROME%; color: %TEXT%; }
*[cyRole="chrome"][hot="true"] { background: %PANEL%; }
*[cyRole="close"] { background: transparent; color: %TEXT%; }
*[cyRole="close"][hot="true"] { background: %DANGER%; color: %TEXT%; }
*[cyRole="strip"] { background: %STRIP%; }
*[cyRole="notice"] { background: %NOTICE%; color: %TEXT%; border-radius: 5px; }
*[cyRole="tab"] { background: %WORK%; color: %TEXT%; font-weight: normal; border-radius: 5px; }
*[cyRole="tab"][current="true"] { color: %CURRENT%; font-weight: bold; }
QWidget#pnlPrCurr, QWidget#pnlPer { background: %CURRENT%; }
*[cyRole="line"] { background: %PANEL%; color: %TEXT%; border-radius: 5px; }
*[cyRole="line"][hot="true"] { background: %LINEHOVER%; }
*[cyRole="line"][current="true"] { background: %BUTTON%; }
*[cyRole="chip"] { background: %WORK%; border-radius: 5px; }
*[cyRole="chip"][current="true"] { background: %PANEL%; }
*[cyRole="chip"] QLabel { color: %TEXT%; }
*[cyRole="chip"] QLabel[current="true"] { color: %CURRENT%; }
*[cyRole="tile"] { background: %PANEL%; border: 1px solid %TEXT%; border-radius: 5px; }
*[cyRole="tile"][current="true"] { background: %CHROME%; border-color: %CURRENT%; }
*[cyRole="tile"] QLabel { color: %TEXT%; border: none; }
QLabel#lblSet[hot="true"] { color: %CURRENT%; }
*[cyRole="field"][alert="true"] { border: 1px solid %DANGER%; }
QLabel[cyRole="alert"] { background: transparent; color: %ALERT%; }
QLabel[cyRole="alert"][current="true"] { font-weight: bold; }
QLabel[cyRole="mark"] { background: transparent; color: %CURRENT%; }
QLabel[cyNote="true"] { color: %DANGER%; }
*[cyRole="loginSide"] { background: %LOGIN%; }
*[cyRole="loginSide"] QLabel { color: %TEXT%; }
*[cyRole="loginPage"] { background: white; }
*[cyRole="loginPage"] QLabel, *[cyRole="loginPage"] QCheckBox { color: %PANEL%; }
*[cyRole="loginPage"] QLineEdit { background: white; color: %PANEL%; border: 1px solid %STRIP%; border-radius: 5px; padding-left: 4px; }
*[cyRole="loginPage"] QLineEdit:focus { border-color: %LOGIN%; }
QLabel[cyRole="loginButton"] { background: %LOGIN%; color: %TEXT%; border-radius: 5px; }
*[cyRole="loginButton"] QLabel { color: %TEXT%; }
QLabel[cyRole="link"] { color: %LOGIN%; }
QLabel[cyRole="link"][hot="true"] { color: %CURRENT%; }
QLineEdit#edtPwd { lineedit-password-character: 35; }
QLineEdit#edtPWD, QLineEdit#edtPwd_old, QLineEdit#edtPwd_new, QLineEdit#edtPwd1 { lineedit-password-character: 42; }
QListView { background: %FIELD%; color: %TEXT%; border: none; outline: none; }
QListView::item { padding: 2px 4px; }
QListView::item:selected { background: %BUTTONHOT%; }
QMenu { background: %PANEL%; color: %TEXT%; border: 1px solid %FIELD%; padding: 4px 0; }
QMenu::item { padding: 6px 28px 6px 20px; }
QMenu::item:selected { background: %BUTTONHOT%; }
QMenu::separator { height: 1px; background: %FIELD%; margin: 4px 8px; }
QScrollBar:vertical { background: %WORK%; width: 10px; margin: 0; }
QScrollBar:horizontal { background: %WORK%; height: 10px; margin: 0; }
QScrollBar::handle { background: %BUTTON%; border-radius: 4px; }
QScrollBar::handle:hover { background: %BUTTONHOT%; }
QScrollBar::handle:vertical { min-height: 30px; }
QScrollBar::handle:horizontal { min-width: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)");
    QStringList quoted;
    for (const QString &family : screenFamilies())
        quoted << QLatin1Char('"') + family + QLatin1Char('"');
    css.replace(QStringLiteral("%FONT%"), quoted.join(QLatin1Char(',')));
    // The closing percent sign is part of each key, so %BUTTON% cannot match inside %BUTTONHOT%.
    // name() yields #rrggbb: WorkArea becomes #2e2c2e. A new placeholder in the text above needs
    // an entry here.
    const std::pair<const char *, QColor> colours[]{
        {"%WORK%", WorkArea}, {"%PANEL%", Panel},     {"%FIELD%", Field},   {"%TEXT%", Text},
        {"%BUTTONHOT%", ButtonHover}, {"%BUTTON%", Button}, {"%CURRENT%", Current}, {"%CHROME%", Chrome},
        {"%STRIP%", FrameStrip}, {"%NOTICE%", Notice}, {"%LOGIN%", LoginBlue}, {"%DANGER%", Danger}, {"%LINEHOVER%", LineHover}, {"%ALERT%", Alert}};
    for (const auto &[placeholder, value] : colours)
        css.replace(QLatin1String(placeholder), value.name());
    return css;
}

QFont screenFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(screenFamilies());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void apply(QApplication &app)
{
    app.setFont(screenFont(14));
    app.setStyleSheet(styleSheet());
}

void setRole(QWidget *widget, Role role)
{
    // Makes Qt paint the stylesheet background for custom QWidget subclasses too, which it
    // otherwise leaves to their paintEvent().
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setProperty(RoleProperty, roleName(role));
    repolish(widget);
}

void setHot(QWidget *widget, bool hot)
{
    // Saves a repolish when the state is unchanged. An unset property reads as false, so
    // setHot(false) on a fresh widget does nothing at all.
    if (widget->property(HotProperty).toBool() == hot)
        return;
    widget->setProperty(HotProperty, hot);
    repolish(widget);
}

bool isHot(const QWidget *widget) { return widget->property(HotProperty).toBool(); }

// There is no check for an unchanged state here, so each call repolishes the widget.
void setCurrent(QWidget *widget, bool current)
{
    widget->setProperty(CurrentProperty, current);
    repolish(widget);
}

bool isCurrent(const QWidget *widget) { return widget->property(CurrentProperty).toBool(); }

QLabel *titleStrip(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *strip = new QLabel(text, parent);
    strip->setObjectName(objectName);
    setRole(strip, Role::Panel);
    strip->setFont(screenFont(16, true));
    strip->setFixedHeight(40);
    strip->setIndent(15);
    return strip;
}

void setAlert(QWidget *widget, bool alert)
{
    if (widget->property("alert").toBool() == alert)
        return;
    widget->setProperty("alert", alert);
    repolish(widget);
}

bool isAlert(const QWidget *widget) { return widget->property("alert").toBool(); }

// Can be called repeatedly, as from a showEvent(): a filter already on the widget takes the new
// ellipse instead of a second one being added. Only direct children are searched, so a rounded
// child's filter is not mistaken for the widget's own.
void roundCorners(QWidget *widget, int ellipse)
{
    if (auto *existing = widget->findChild<RoundedRegion *>(QStringLiteral("cyRoundedRegion"), Qt::FindDirectChildrenOnly))
        existing->setEllipse(widget, ellipse);
    else
        new RoundedRegion(widget, ellipse);
}

QPixmap glyph(Glyph kind, const QColor &c, int size)
{
    // Two device pixels per logical one keep the lines sharp on dense screens. At size 24 the
    // pixmap is 48 by 48 pixels, but with the ratio set before painting, coordinates still run
    // from 0 to 24.
    const qreal dpr = 2.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A twelfth of the size but at least 1.5: 2 at size 24, 1.5 at size 16. The round cap also
    // makes drawPoint() leave a round dot.
    QPen pen(c, qMax(1.5, size / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const qreal s = size;
    const qreal m = s * 0.22; // margin
    switch (kind) {
    case Glyph::Close:
        p.drawLine(QPointF(m, m), QPointF(s - m, s - m));
        p.drawLine(QPointF(s - m, m), QPointF(m, s - m));
        break;
    case Glyph::Minimise:
        p.drawLine(QPointF(m, s / 2), QPointF(s - m, s / 2));
        break;
    case Glyph::Maximise:
        p.drawRect(QRectF(m, m, s - 2 * m, s - 2 * m));
        break;
    case Glyph::Restore:
        // The front square sits 0.12 of the size lower and is that much smaller; the polyline adds
        // just the top and right edges of the square behind it.
        p.drawRect(QRectF(m, m + s * 0.12, s - 2 * m - s * 0.12, s - 2 * m - s * 0.12));
        p.drawPolyline(QPolygonF{QPointF(m + s * 0.12, m), QPointF(s - m, m), QPointF(s - m, s - m - s * 0.12)});
        break;
    case Glyph::Menu:
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(m, m + i * (s - 2 * m) / 2), QPointF(s - m, m + i * (s - 2 * m) / 2));
        break;
    case Glyph::Search:
        p.drawEllipse(QRectF(m, m, s * 0.45, s * 0.45));
        p.drawLine(QPointF(m + s * 0.4, m + s * 0.4), QPointF(s - m, s - m));
        break;
    case Glyph::User:
        p.drawEllipse(QRectF(s * 0.34, m * 0.7, s * 0.32, s * 0.32));
        // Arc angles are in sixteenths of a degree, counterclockwise from three o'clock, so this
        // draws the upper half of the ellipse as shoulders.
        p.drawArc(QRectF(m, s * 0.5, s - 2 * m, s * 0.7), 0, 180 * 16);
        break;
    case Glyph::Lock:
        p.drawRect(QRectF(m, s * 0.45, s - 2 * m, s * 0.4));
        p.drawArc(QRectF(s * 0.32, m * 0.6, s * 0.36, s * 0.55), 0, 180 * 16);
        p.drawLine(QPointF(s * 0.32, s * 0.33), QPointF(s * 0.32, s * 0.45));
        p.drawLine(QPointF(s * 0.68, s * 0.33), QPointF(s * 0.68, s * 0.45));
        break;
    case Glyph::Warning:
        p.drawPolygon(QPolygonF{QPointF(s / 2, m * 0.6), QPointF(s - m * 0.6, s - m), QPointF(m * 0.6, s - m)});
        p.drawLine(QPointF(s / 2, s * 0.4), QPointF(s / 2, s * 0.6));
        p.drawPoint(QPointF(s / 2, s * 0.7));
        break;
    case Glyph::Arrow:
        p.drawPolyline(QPolygonF{QPointF(s * 0.4, m), QPointF(s - m * 1.5, s / 2), QPointF(s * 0.4, s - m)});
        break;
    case Glyph::Help:
        p.drawEllipse(QRectF(m * 0.6, m * 0.6, s - 1.2 * m, s - 1.2 * m));
        // From six o'clock counterclockwise through three quarters of a turn, ending at nine
        // o'clock: the hook of the question mark.
        p.drawArc(QRectF(s * 0.38, s * 0.28, s * 0.24, s * 0.2), -90 * 16, 270 * 16);
        p.drawLine(QPointF(s / 2, s * 0.48), QPointF(s / 2, s * 0.58));
        p.drawPoint(QPointF(s / 2, s * 0.7));
        break;
    case Glyph::Logo: {
        // Here `c` fills the plate instead of colouring lines. The pen is off so the plate has no
        // outline, and is set again below because text is drawn with it.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);
        QFont font = screenFont(int(s * 0.42), true);
        p.setFont(font);
        p.setPen(palette::LoginBlue);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("澄砚"));
        break;
    }
    case Glyph::Plus:
        p.drawEllipse(QRectF(m * 0.5, m * 0.5, s - m, s - m));
        p.drawLine(QPointF(s / 2, m * 1.5), QPointF(s / 2, s - m * 1.5));
        p.drawLine(QPointF(m * 1.5, s / 2), QPointF(s - m * 1.5, s / 2));
        break;
    case Glyph::Picture:
        p.drawRect(QRectF(m * 0.5, m, s - m, s - 2 * m));
        p.drawPolyline(QPolygonF{QPointF(m, s - m * 1.5), QPointF(s * 0.4, s * 0.45), QPointF(s * 0.6, s * 0.62),
                                 QPointF(s * 0.72, s * 0.52), QPointF(s - m, s - m * 1.5)});
        break;
    }
    return pixmap;
}

} // namespace look
