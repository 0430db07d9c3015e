/*
 * Shows a PatientPanel as a row of edit fields with a save button and a floating list of found
 * patients. The panel holds the state: typing, Enter, saving and picking a row are passed to it,
 * and its signals make the bar read texts, results and list position back. The widgets are built
 * once and then refilled or hidden. Fields and list rows are tied to the panel by index alone, so
 * the orders on both sides must agree.
 */
#include "records/ui/PatientBar.h"

#include "records/ui/TPatInfoModFra.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using Field = records::PatientPanel::Field;

namespace {

struct FieldLook
{
    const char *name;
    const char *caption;
    int width;
    const char *hint;
};

// The entries must stand in the order of PatientPanel::Field, because an index into this table is
// cast to a Field. An entry too many does not compile, but a missing one does and leaves null
// texts and a width of 0.
constexpr std::array<FieldLook, records::PatientPanel::FieldCount> Fields{{
    {"edtPatName", "姓名：", 150, "输入姓名查询"},
    {"edtGender", "性别：", 60, ""},
    {"edtAge", "年龄：", 60, ""},
    {"edtTel", "电话：", 170, "输入尾号后4位查询"},
    {"edtAddress", "地址：", 280, ""},
}};

constexpr int RowGap = 2;

} // namespace

PatientBar::PatientBar(records::PatientPanel &panel, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("pnlPatInfo"));
    look::setRole(this, look::Role::WorkArea);
    setFixedHeight(60);
    // The widgets come before the connections, which need pnlBtnSave as a receiver and slots that
    // use the edits and rows.
    buildFields();
    buildList();

    connect(&m_panel, &records::PatientPanel::fieldsChanged, this, &PatientBar::showFields);
    connect(&m_panel, &records::PatientPanel::unsavedChanged, pnlBtnSave, &QWidget::setVisible);
    connect(&m_panel, &records::PatientPanel::listChanged, this, &PatientBar::showList);
    connect(&m_panel, &records::PatientPanel::focusRequested, this, &PatientBar::focusField);
    connect(&m_panel, &records::PatientPanel::notice, this, [](const QString &message) { ShowMessage(message); });
    // The signals tell only of later changes, so what the panel already holds is fetched once
    // here.
    pnlBtnSave->setVisible(m_panel.hasUnsavedChanges());
    showFields();
}

PatientBar::~PatientBar()
{
    // Once shown, the list is a child of the window and would outlive the bar. Deleting a widget
    // also takes it out of its parent's children, so the parent does not delete it a second time.
    delete pnlLst;
}

void PatientBar::buildFields()
{
    const QFont font = look::screenFont(12);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    for (int i = 0; i < int(Fields.size()); ++i) {
        const FieldLook &f = Fields[i];
        auto *caption = new QLabel(QString::fromUtf8(f.caption), this);
        caption->setFont(font);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(f.name));
        edit->setFont(font);
        look::setRole(edit, look::Role::Field);
        edit->setFixedSize(f.width, 35);
        edit->setPlaceholderText(QString::fromUtf8(f.hint));
        edit->installEventFilter(this);
        m_edits[i] = edit;
        layout->addSpacing(i == 0 ? 0 : 15);
        layout->addWidget(caption);
        layout->addSpacing(5);
        layout->addWidget(edit);
        const Field field = Field(i);
        // textEdited is emitted for the user's typing but not for setText, so showFields can write
        // into the edits without the text coming back to the panel as an edit.
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) { m_panel.edit(field, text); });
        connect(edit, &QLineEdit::returnPressed, this, [this, field] {
            // With no next field from the panel, the focus stays where it is.
            if (const std::optional<Field> next = m_panel.enterFrom(field))
                focusField(*next);
        });
    }
    pnlBtnSave = new ClickLabel(QStringLiteral("pnlBtnSave"), QStringLiteral("保存"), this);
    pnlBtnSave->setFont(font);
    look::setRole(pnlBtnSave, look::Role::Button);
    pnlBtnSave->setAlignment(Qt::AlignCenter);
    pnlBtnSave->setFixedSize(70, 35);
    layout->addSpacing(15);
    layout->addWidget(pnlBtnSave);
    layout->addStretch(1);
    connect(pnlBtnSave, &ClickLabel::clicked, &m_panel, &records::PatientPanel::savePatient);
}

// The list floats over the main window under the field it searched by.
void PatientBar::buildList()
{
    pnlLst = new QWidget(this);
    pnlLst->setObjectName(QStringLiteral("pnlLst"));
    look::setRole(pnlLst, look::Role::Panel);
    auto *layout = new QVBoxLayout(pnlLst);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(RowGap);
    imgBtnSearchClose = new ClickLabel(QStringLiteral("imgBtnSearchClose"), {}, pnlLst);
    imgBtnSearchClose->setPixmap(look::glyph(look::Glyph::Close, look::palette::Text, 16));
    imgBtnSearchClose->setToolTip(QStringLiteral("关闭"));
    layout->addWidget(imgBtnSearchClose, 0, Qt::AlignRight);
    // A fixed set of rows is made once and reused for each result list. The captured i is valid as
    // a result index because showList puts result i into row i.
    for (int i = 0; i < ListRows; ++i) {
        auto *row = new TPatInfoModFra(pnlLst);
        row->setObjectName(QStringLiteral("PatInfoModFra%1").arg(i + 1));
        look::roundCorners(row, 5);
        row->hide();
        layout->addWidget(row);
        m_rows << row;
        connect(row, &TPatInfoModFra::visitRequested, this, [this, i] { m_panel.chooseResult(i); });
    }
    connect(imgBtnSearchClose, &ClickLabel::clicked, &m_panel, &records::PatientPanel::closeList);
    look::roundCorners(pnlLst, 5);
    pnlLst->hide();
}

void PatientBar::showFields()
{
    for (int i = 0; i < records::PatientPanel::FieldCount; ++i) {
        const QString text = m_panel.text(Field(i));
        // setText moves the caret to the end and clears the undo history, so an unchanged text is
        // left alone; otherwise typing in the middle of a field could throw the caret to its end.
        if (m_edits[i]->text() != text)
            m_edits[i]->setText(text);
    }
}

void PatientBar::showList()
{
    const QList<records::Patient> &found = m_panel.results();
    if (!m_panel.isListShown()) {
        pnlLst->hide();
        return;
    }
    // With 3 results, rows 0 to 2 are filled and shown and the rest hidden; results past ListRows
    // are not displayed.
    for (int i = 0; i < ListRows; ++i) {
        TPatInfoModFra *row = m_rows[i];
        row->setVisible(i < found.size());
        if (i < found.size()) {
            const records::Patient &p = found[i];
            row->setPatient({QString::number(p.patId), p.name, p.gender, p.age, p.tel, p.address});
        }
    }
    // Placed after the rows are set, because the size depends on which are visible, and before
    // show(), because setParent hides a widget.
    placeList();
    pnlLst->show();
    pnlLst->raise();
}

// Under the name field, or with its left edge under the phone field, at the bottom of the bar.
void PatientBar::placeList()
{
    QWidget *top = window();
    // As a child of the bar the list would be clipped to its 60 pixels of height, so it moves to
    // the window, once for as long as the window stays the same.
    if (pnlLst->parentWidget() != top)
        pnlLst->setParent(top);
    const QLineEdit *anchor = edit(m_panel.listPlace() == records::PatientPanel::ListPlace::UnderTel ? Field::Tel : Field::Name);
    // Both coordinates are the window's: x from the left edge of the field, y from the bottom of
    // the bar. A bar whose top is at y = 100 puts the list at y = 160.
    const QPoint at(anchor->mapTo(top, QPoint(0, 0)).x(), mapTo(top, QPoint(0, height())).y());
    pnlLst->adjustSize();
    pnlLst->move(at);
}

void PatientBar::focusField(Field field)
{
    QLineEdit *target = edit(field);
    target->setFocus();
    target->setCursorPosition(target->text().size());
}

// The pointer over a field gives it the focus, with the caret at the end.
bool PatientBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        // The cast holds because buildFields installs this filter on the line edits only; watching
        // another kind of widget would break it.
        auto *field = static_cast<QLineEdit *>(watched);
        // A field that already has the focus is skipped, so the pointer coming back does not move
        // the caret from where the user put it.
        if (!field->hasFocus() && field->isEnabled()) {
            field->setFocus();
            field->setCursorPosition(field->text().size());
        }
    }
    // The event is not consumed, so the edit still handles it as usual.
    return QWidget::eventFilter(watched, event);
}
