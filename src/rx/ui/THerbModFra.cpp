#include "rx/ui/THerbModFra.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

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
    imgDel->setGeometry(lblUnit->width() - DeleteSize, 0, DeleteSize, DeleteSize);
    imgDel->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(pnlHerbName);
    layout->addWidget(pnlDosage);
    layout->addWidget(lblUnit);

    connect(edtName, &QLineEdit::textEdited, this, &THerbModFra::nameEdited);
    connect(edtName, &QLineEdit::textChanged, this, &THerbModFra::updateDeleteImage);
    connect(edtDosage, &QLineEdit::textEdited, this, &THerbModFra::doseEdited);
    connect(imgDel, &ClickLabel::clicked, this, &THerbModFra::deleteClicked);
}

void THerbModFra::setName(const QString &name) { edtName->setText(name); }

QString THerbModFra::name() const { return edtName->text(); }

void THerbModFra::setDose(const QString &dose) { edtDosage->setText(dose); }

QString THerbModFra::dose() const { return edtDosage->text(); }

void THerbModFra::Clear()
{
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
