/*
 * Takes the data of a patient and a doctor and hands them to m_form, which searches, validates
 * through its notices and registers. Typing in the phone or name field starts a search; when the
 * results model is reset with rows in it, the list opens over the fields, and a click on a row
 * copies that patient into them. Saving passes the fields to the form, whose registered signal
 * closes the dialog, and closing resets both form and fields. The doctors are read again at each
 * show, so the choice of doctor does not outlive a closing.
 */
#include "records/ui/TRegAddFrm.h"

#include "records/RegistrationForm.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <numeric>

namespace {

constexpr int GridRowHeight = 28;
constexpr int GridRows = 10; // a header and nine patients

QLineEdit *field(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    look::setRole(edit, look::Role::Field);
    edit->setFont(look::screenFont(12));
    edit->setFixedSize(320, 35);
    return edit;
}

} // namespace

TRegAddFrm::TRegAddFrm(ClinicSession &session, records::RegistrationForm &form, QWidget *parent)
    : TBaseFrm(parent)
    , m_session(session)
    , m_form(form)
{
    setObjectName(QStringLiteral("TRegAddFrm"));
    setTitle(QStringLiteral("就诊登记"));
    setFixedSize(632, 432);
    // The fields come first: buildFields gives pnlBaseCenter its grid, and the list, created later
    // as a free child outside that grid, can float above them.
    buildFields();
    buildList();
    // Lets eventFilter see the mouse pointer enter the panel.
    pnlBaseCenter->installEventFilter(this);

    connect(&m_form, &records::RegistrationForm::notice, this, [](const QString &message) { ShowMessage(message); });
    connect(&m_form, &records::RegistrationForm::registered, this, &QDialog::close);
    // The search result drives the list: a reset with rows opens it and raises it above the
    // fields, a reset to no rows hides it.
    connect(&m_form.results(), &QAbstractItemModel::modelReset, this, [this] {
        pnlLst->setVisible(m_form.results().rowCount() > 0);
        pnlLst->raise();
    });
}

void TRegAddFrm::buildFields()
{
    auto *grid = new QGridLayout(pnlBaseCenter);
    grid->setContentsMargins(60, 20, 60, 20);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(10);
    int row = 0;
    const auto addRow = [&](const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, pnlBaseCenter);
        label->setFont(look::screenFont(12));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        // The row number advances once the caption and its field are both placed. After the six
        // calls below it is 6, the row the save button takes.
        grid->addWidget(w, row++, 1, Qt::AlignLeft);
    };
    edtTel = field(QStringLiteral("edtTel"), pnlBaseCenter);
    edtPatName = field(QStringLiteral("edtPatName"), pnlBaseCenter);
    edtAge = field(QStringLiteral("edtAge"), pnlBaseCenter);
    edtAddress = field(QStringLiteral("edtAddress"), pnlBaseCenter);

    auto *genders = new QWidget(pnlBaseCenter);
    auto *genderRow = new QHBoxLayout(genders);
    genderRow->setContentsMargins(0, 0, 0, 0);
    chkMale = new QCheckBox(QStringLiteral("男"), genders);
    chkMale->setObjectName(QStringLiteral("chkMale"));
    chkMale->setChecked(true);
    chkFemale = new QCheckBox(QStringLiteral("女"), genders);
    chkFemale->setObjectName(QStringLiteral("chkFemale"));
    for (QCheckBox *box : {chkMale, chkFemale}) {
        box->setFont(look::screenFont(12));
        genderRow->addWidget(box);
    }
    genderRow->addStretch();
    // Releasing the mouse on one box unchecks the other; both may be unchecked.
    connect(chkMale, &QCheckBox::clicked, chkFemale, [this] { chkFemale->setChecked(false); });
    // clicked comes from the user's action and not from setChecked, so unchecking the other box
    // here, or setting both in sgPatClick, does not run these handlers in turn.
    connect(chkFemale, &QCheckBox::clicked, chkMale, [this] { chkMale->setChecked(false); });

    cbbDr = new QComboBox(pnlBaseCenter);
    cbbDr->setObjectName(QStringLiteral("cbbDr"));
    look::setRole(cbbDr, look::Role::Field);
    cbbDr->setFont(look::screenFont(12));
    cbbDr->setFixedSize(320, 35);

    addRow(QStringLiteral("电话"), edtTel);
    addRow(QStringLiteral("姓名"), edtPatName);
    addRow(QStringLiteral("性别"), genders);
    addRow(QStringLiteral("年龄"), edtAge);
    addRow(QStringLiteral("地址"), edtAddress);
    addRow(QStringLiteral("医生"), cbbDr);

    pnlSave = new ClickLabel(QStringLiteral("pnlSave"), QStringLiteral("保存"), pnlBaseCenter);
    look::setRole(pnlSave, look::Role::Button);
    pnlSave->setFont(look::screenFont(12));
    pnlSave->setAlignment(Qt::AlignCenter);
    pnlSave->setFixedSize(320, 40);
    grid->addWidget(pnlSave, row, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    // The apostrophe the forbidden-character test appends to its list.
    lblChr = new QLabel(QStringLiteral("'"), pnlBaseCenter);
    lblChr->setObjectName(QStringLiteral("lblChr"));
    lblChr->hide();

    pnlImgIco = new QLabel(pnlBaseCenter);
    pnlImgIco->setObjectName(QStringLiteral("pnlImgIco"));
    pnlImgIco->setPixmap(look::glyph(look::Glyph::Search, look::palette::Text, 18));
    pnlImgIco->setFixedSize(18, 18);

    // textEdited reports typing and not setText, so copying a found patient into the fields does
    // not start another search.
    connect(edtPatName, &QLineEdit::textEdited, &m_form, &records::RegistrationForm::nameEdited);
    connect(edtTel, &QLineEdit::textEdited, &m_form, &records::RegistrationForm::telEdited);
    for (QLineEdit *searched : {edtTel, edtPatName})
        searched->installEventFilter(this);
    connect(pnlSave, &ClickLabel::clicked, this, &TRegAddFrm::pnlSaveClick);
}

void TRegAddFrm::buildList()
{
    pnlLst = new QWidget(pnlBaseCenter);
    pnlLst->setObjectName(QStringLiteral("pnlLst"));
    look::setRole(pnlLst, look::Role::Panel);
    sgPat = new QTableView(pnlLst);
    sgPat->setObjectName(QStringLiteral("sgPat"));
    sgPat->setModel(&m_form.results());
    sgPat->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPat->setSelectionMode(QAbstractItemView::SingleSelection);
    sgPat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPat->verticalHeader()->hide();
    sgPat->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    sgPat->horizontalHeader()->setFixedHeight(GridRowHeight);
    sgPat->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgPat->setFont(look::screenFont(12));
    sgPat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The id column is kept but practically hidden, narrower than the style's narrowest.
    sgPat->horizontalHeader()->setMinimumSectionSize(1);
    const std::array widths{3, 63, 36, 39, 145};
    for (int column = 0; column < int(widths.size()); ++column)
        sgPat->setColumnWidth(column, widths[column]);
    sgPat->setColumnHidden(records::PatientListModel::Address, true);
    // The widths add up to 286 and the sum starts from 4, giving 290 pixels; the height is 10 * 28
    // + 4 = 284. A change to a column width carries over to the table's size by itself.
    sgPat->setFixedSize(std::accumulate(widths.begin(), widths.end(), 4), GridRows * GridRowHeight + 4);
    pnlCloseSearch = new ClickLabel(QStringLiteral("pnlCloseSearch"), QStringLiteral("关闭"), pnlLst);
    look::setRole(pnlCloseSearch, look::Role::Button);
    pnlCloseSearch->setAlignment(Qt::AlignCenter);
    pnlCloseSearch->setFixedSize(80, 30);
    auto *layout = new QVBoxLayout(pnlLst);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(sgPat);
    layout->addWidget(pnlCloseSearch, 0, Qt::AlignRight);
    // No layout of the dialog manages this panel, so it must be sized here. placeList relies on
    // its width: 290 for the table plus two margins of 4, that is 298.
    pnlLst->adjustSize();
    pnlLst->hide();
    connect(sgPat, &QTableView::clicked, this, &TRegAddFrm::sgPatClick);
    connect(sgPat, &QTableView::doubleClicked, this, &TRegAddFrm::sgPatClick);
    connect(pnlCloseSearch, &ClickLabel::clicked, pnlLst, &QWidget::hide);
}

void TRegAddFrm::fillDoctors()
{
    cbbDr->clear();
    // The id 0 stands for no particular doctor. A drID that is not a number also converts to 0 and
    // would register in the same way.
    cbbDr->addItem(QStringLiteral("不指定"), qint64(0));
    for (const TDrInfo &doctor : m_session.doctors())
        cbbDr->addItem(doctor.drName, doctor.drID.toLongLong());
}

void TRegAddFrm::showEvent(QShowEvent *event)
{
    TBaseFrm::showEvent(event);
    look::roundCorners(pnlSave, 5);
    // Refilling drops the previous choice and selects the first entry, "不指定", again.
    fillDoctors();
    placeList(edtTel);
}

// The icon marks the field searched, and the list opens under it.
void TRegAddFrm::placeList(QWidget *field)
{
    // Positions are in the coordinates of pnlBaseCenter, the parent of icon and list, so the field
    // is mapped there first. The icon stands 8 pixels to the right of the field. The list ends
    // flush with the field's right edge: with a field 320 wide and a list 298 wide, it starts 22
    // pixels in from the left.
    const QPoint at = field->mapTo(pnlBaseCenter, QPoint(0, 0));
    pnlImgIco->move(at.x() + field->width() + 8, at.y() + 8);
    pnlLst->move(at.x() + field->width() - pnlLst->width(), at.y() + field->height());
}

bool TRegAddFrm::eventFilter(QObject *watched, QEvent *event)
{
    // A press moves the icon and the list to that field. The event is still passed on below, so
    // the field gets its focus and cursor as usual.
    if (event->type() == QEvent::MouseButtonPress && (watched == edtTel || watched == edtPatName))
        placeList(static_cast<QWidget *>(watched));
    // When the pointer enters the panel, the phone field takes the focus unless the user is
    // already in one of the four text fields.
    if (event->type() == QEvent::Enter && watched == pnlBaseCenter) {
        const bool fieldFocused = edtTel->hasFocus() || edtPatName->hasFocus() || edtAge->hasFocus() || edtAddress->hasFocus();
        if (!fieldFocused)
            edtTel->setFocus();
    }
    return TBaseFrm::eventFilter(watched, event);
}

void TRegAddFrm::sgPatClick(const QModelIndex &index)
{
    // An empty answer means the row gave no patient; the fields and the open list then stay as
    // they are.
    const std::optional<records::Patient> chosen = m_form.choose(index.row());
    if (!chosen)
        return;
    edtPatName->setText(chosen->name);
    edtAge->setText(chosen->age);
    edtTel->setText(chosen->tel);
    edtAddress->setText(chosen->address);
    // Exactly one box ends up checked: a gender other than "男", even an empty one, counts as
    // female.
    chkMale->setChecked(chosen->gender == u"男");
    chkFemale->setChecked(chosen->gender != u"男");
    pnlLst->hide();
}

// "男" counts when both boxes are checked; none gives no gender.
QString TRegAddFrm::gender() const
{
    if (chkMale->isChecked())
        return QStringLiteral("男");
    return chkFemale->isChecked() ? QStringLiteral("女") : QString();
}

void TRegAddFrm::pnlSaveClick()
{
    // The values follow the member order of records::Patient: name, gender, age, phone, address.
    // The outcome comes back by signal, as a notice that leaves the dialog open or as registered,
    // which closes it.
    m_form.registerVisit({edtPatName->text(), gender(), edtAge->text(), edtTel->text(), edtAddress->text()},
                         cbbDr->currentData().toLongLong());
}

void TRegAddFrm::resetFields()
{
    m_form.reset();
    for (QLineEdit *edit : {edtPatName, edtAge, edtTel, edtAddress})
        edit->clear();
    // Hidden after the form's reset, so that a reset of the results model cannot leave the list
    // open for the next patient. The doctor is not touched here, since fillDoctors resets it at
    // the next show.
    pnlLst->hide();
    placeList(edtTel);
}

// Closing empties the fields; the gender boxes keep their state.
void TRegAddFrm::closeEvent(QCloseEvent *event)
{
    resetFields();
    TBaseFrm::closeEvent(event);
}
