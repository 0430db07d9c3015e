#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QApplication;
class QLabel;
class QWidget;

// The program's look in one place: the palette, the application stylesheet, the
// screen font and the rounded corners. Widgets say what they are (a role) and
// whether they are under the pointer (hot); colours come from the stylesheet only.
namespace look {

namespace palette {
inline const QColor WorkArea{0x2E, 0x2C, 0x2E};
inline const QColor Panel{0x33, 0x33, 0x33};
inline const QColor Field{0x4F, 0x4F, 0x4F};
inline const QColor Text{Qt::white};
inline const QColor Button{0x82, 0x85, 0x8E};
inline const QColor ButtonHover{0x46, 0x46, 0x4E};
inline const QColor Current{0xFF, 0x80, 0x00};
inline const QColor Chrome{0x20, 0x20, 0x20};
inline const QColor FrameStrip{0xC9, 0xCB, 0xCD};
inline const QColor Notice{0x1E, 0x63, 0xA7};
inline const QColor LoginBlue{0x0A, 0x4D, 0x9E};
inline const QColor Danger{Qt::red};
inline const QColor LineHover{25, 49, 94};
inline const QColor Alert{0xFF, 0x6B, 0x6B}; // safety warnings on the dark work area
} // namespace palette

enum class Role {
    WorkArea,   // dark work areas
    Panel,      // dialog bodies and title bars
    Field,      // edit boxes
    Button,     // button panels (hover darkens)
    Chrome,     // main window top bar and its buttons (hover lightens)
    CloseButton,// window close buttons (hover red)
    FrameStrip, // thin frame strips of dialogs
    Notice,     // notice panels
    Tab,        // option title and order tab panels (current one orange)
    LoginSide,  // the blue side of the login window
    LoginPage,  // the white side of the login window
    LoginButton,// the blue login button
    Link,       // text links
    Line,       // formula lines and slots of the result panel (hover blue; a chosen one grey)
    Chip,       // finding chips (the primary finding is current: lighter shape, orange name)
    Tile,       // option and hint tiles (a ticked one is current: darker shape, orange outline)
    Alert,      // safety warnings of a prescription (red text; blocking ones are current: bold)
    Mark,       // a small mark on a row, such as a toxic herb's grade (orange)
};

QString styleSheet();
// The stylesheet and the screen font ("微软雅黑", Noto Sans CJK SC where it is missing).
void apply(QApplication &app);
QFont screenFont(int pixelSize, bool bold = false);

void setRole(QWidget *widget, Role role);
// Hover state of button panels: the stylesheet paints hot widgets in their hover colour.
void setHot(QWidget *widget, bool hot);
bool isHot(const QWidget *widget);
// The current option title, order tab or finding chip.
void setCurrent(QWidget *widget, bool current);
bool isCurrent(const QWidget *widget);
// A field of a row that a safety warning concerns (red outline).
void setAlert(QWidget *widget, bool alert);
bool isAlert(const QWidget *widget);

// The title strip at the top of a screen: a 40 px panel with its bold caption.
QLabel *titleStrip(const QString &objectName, const QString &text, QWidget *parent);

// A rounded-rectangle region of the widget's size (corner ellipse in pixels),
// kept in step with the widget's size.
void roundCorners(QWidget *widget, int ellipse = 5);

// Small drawn pictures for the chrome and the boxes.
enum class Glyph { Close, Minimise, Maximise, Restore, Menu, Search, User, Lock, Logo, Warning, Arrow, Help, Plus, Picture };
QPixmap glyph(Glyph glyph, const QColor &colour, int size);

} // namespace look
