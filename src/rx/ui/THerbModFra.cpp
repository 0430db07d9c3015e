/*
 * Builds one row of name, dose and unit and turns what the user does there into signals, leaving
 * the row's owner to act on them. The setters fill the boxes without emitting nameEdited or
 * doseEdited, so an owner can write to the row from its own handlers without a loop. In search
 * mode eventFilter() takes the keys of the name box before the box does, and the name changes
 * through setName() instead. The delete image depends on the pointer and the name together, and
 * updateDeleteImage() is called when either changes.
 */
#include "rx/ui/THerbModFra.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr int FieldHeight = 30;
constexpr int DeleteSize = 14;

// A panel holding one edit box of the row.
QLineEdit *editIn(QWidget *panel, const QString &name, const QString &hint)
{
    auto *edit = new QLineEdit(panel);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    look::setRole(edit, look::Role::Field);
    // A line edit normally keeps its own height; the expanding policy makes it fill the fixed
    // panel.
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    return edit;
}

QWidget *panel(const QString &name, int width, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setFixedSize(width, FieldHeight);
    return widget;
}

} // namespace

THerbModFra::THerbModFra(QWidget *parent)
    : QWidget(parent)
{
    // The width is the sum of the parts laid out below: 120 for the name, 60 for the dose, 30 for
    // the unit and two gaps of 5 make 220.
    setFixedSize(220, 50);

    pnlHerbName = panel(QStringLiteral("pnlHerbName"), 120, this);
    edtName = editIn(pnlHerbName, QStringLiteral("edtName"), QStringLiteral("输入中药名"));
    pnlDosage = panel(QStringLiteral("pnlDosage"), 60, this);
    edtDosage = editIn(pnlDosage, QStringLiteral("edtDosage"), QStringLiteral("剂量"));

    lblUnit = new QLabel(QStringLiteral("g"), this);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    lblUnit->setAlignment(Qt::AlignCenter);
    lblUnit->setFixedSize(30, FieldHeight);
    look::setRole(lblUnit, look::Role::Field);

    imgDel = new ClickLabel(QStringLiteral("imgDel"), {}, lblUnit);
    imgDel->setPixmap(look::glyph(look::Glyph::Close, look::palette::Danger, DeleteSize));
    // The image lies over the unit outside any layout, in its upper right corner: 30 - 14 puts it
    // at x = 16. The unit must have its fixed size before this line, as the position is worked out
    // once.
    imgDel->setGeometry(lblUnit->width() - DeleteSize, 0, DeleteSize, DeleteSize);
    imgDel->hide();

    lblMark = new QLabel(pnlHerbName);
    lblMark->setObjectName(QStringLiteral("lblMark"));
    look::setRole(lblMark, look::Role::Mark);
    lblMark->setFont(look::screenFont(11, true));
    lblMark->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(pnlHerbName);
    layout->addWidget(pnlDosage);
    layout->addWidget(lblUnit);

    connect(edtName, &QLineEdit::textEdited, this, &THerbModFra::nameEdited);
    // This one listens to textChanged, which also fires for setName() and Clear(), so the image
    // follows a name set by code; the signals to the owner use textEdited, which fires for the
    // user's input alone.
    connect(edtName, &QLineEdit::textChanged, this, &THerbModFra::updateDeleteImage);
    connect(edtDosage, &QLineEdit::textEdited, this, &THerbModFra::doseEdited);
    connect(imgDel, &ClickLabel::clicked, this, &THerbModFra::deleteClicked);
    edtName->installEventFilter(this);
}

void THerbModFra::setUnit(const QString &unit) { lblUnit->setText(unit); }

QString THerbModFra::unit() const { return lblUnit->text(); }

void THerbModFra::setHints(const QString &name, const QString &dose)
{
    edtName->setPlaceholderText(name);
    edtDosage->setPlaceholderText(dose);
}

void THerbModFra::setDoseDecimals(int decimals)
{
    // With 2 decimals the pattern takes up to four digits and an optional fraction, so 1234.56 and
    // the unfinished "12." pass and 1.234 does not; with 0 it takes up to three digits, such as
    // 999. An empty box passes in both cases. The validator restrains typing, while setDose() can
    // still set other text.
    const QString pattern = decimals > 0 ? QStringLiteral("\\d{0,4}(\\.\\d{0,%1})?").arg(decimals) : QStringLiteral("\\d{0,3}");
    edtDosage->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edtDosage));
}

void THerbModFra::setMark(const QString &mark, const QString &explanation)
{
    lblMark->setText(mark);
    lblMark->setToolTip(explanation);
    // The label takes the size of the new text first, since its width gives the position: a mark
    // 20 wide in the panel of 120 starts at 98, leaving 2 at the right edge.
    lblMark->adjustSize();
    lblMark->move(pnlHerbName->width() - lblMark->width() - 2, 0);
    lblMark->setVisible(!mark.isEmpty());
    lblMark->raise();
}

// Visibility is asked relative to the row, so the mark is still reported while the row or its form
// is hidden.
QString THerbModFra::mark() const { return lblMark->isVisibleTo(this) ? lblMark->text() : QString(); }

void THerbModFra::setAlert(bool alert)
{
    look::setAlert(edtName, alert);
    look::setAlert(edtDosage, alert);
}

// Both boxes get the same state in setAlert(), so one of them answers for the pair.
bool THerbModFra::isAlert() const { return look::isAlert(edtName); }

void THerbModFra::focusName()
{
    edtName->setFocus();
    edtName->end(false);
}

bool THerbModFra::eventFilter(QObject *watched, QEvent *event)
{
    // Outside search mode the name box is an ordinary edit and its keys pass on untouched.
    if (watched != edtName || event->type() != QEvent::KeyPress || !m_typingOpensSearch)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT listRequested();
        // Consuming the key keeps the box unchanged; the same holds for the other keys that are
        // turned into signals here.
        return true;
    case Qt::Key_Escape:
        Q_EMIT searchClosed();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        Q_EMIT deleteClicked();
        return true;
    default:
        break;
    }
    const QString text = key->text();
    // Arrow keys bring no text and Tab or Ctrl combinations bring control characters, so these
    // still reach the edit for moving the caret, copying and changing the focus.
    if (!text.isEmpty() && text[0].isPrint()) {
        Q_EMIT typedForSearch(text);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void THerbModFra::setName(const QString &name) { edtName->setText(name); }

QString THerbModFra::name() const { return edtName->text(); }

void THerbModFra::setDose(const QString &dose) { edtDosage->setText(dose); }

QString THerbModFra::dose() const { return edtDosage->text(); }

void THerbModFra::Clear()
{
    // Clearing the name also hides the delete image, through textChanged.
    edtName->clear();
    edtDosage->clear();
    m_herbId.clear();
}

void THerbModFra::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_pointerOver = true;
    updateDeleteImage();
}

void THerbModFra::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_pointerOver = false;
    updateDeleteImage();
}

void THerbModFra::updateDeleteImage() { imgDel->setVisible(m_pointerOver && !edtName->text().isEmpty()); }
