/*
 * Shows a patient's past visits on the left and the chosen visit's text and return-visit result on
 * the right, reading them from m_records instead of keeping a copy. Clicks on a visit, on "更多" or
 * on a year are passed to m_records, and render redraws the widgets whenever it signals changed.
 * The year links stand outside that path: openPatient and a click on a year rebuild them. The
 * radio button ids 0 to 4 tie the result row together, since drawing and saving both take 4 as the
 * typed choice.
 */
#include "records/ui/TPatMedFrm.h"

#include "records/PatientRecords.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

ClickLabel *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new ClickLabel(name, caption, parent);
    look::setRole(b, look::Role::Button);
    b->setAlignment(Qt::AlignCenter);
    b->setFont(look::screenFont(12));
    b->setFixedHeight(36);
    return b;
}

} // namespace

TPatMedFrm::TPatMedFrm(records::PatientRecords &records, QWidget *parent)
    : TBaseFrm(parent)
    , m_records(records)
{
    setObjectName(QStringLiteral("TPatMedFrm"));
    setTitle(QStringLiteral("处方记录"));
    resize(1250, 720);
    auto *columns = new QHBoxLayout(pnlBaseCenter);
    columns->setContentsMargins(15, 10, 15, 15);
    columns->setSpacing(15);
    buildList();
    buildRecord();
    // Connected last, because render writes to widgets that buildList and buildRecord create.
    connect(&m_records, &records::PatientRecords::changed, this, &TPatMedFrm::render);
}

void TPatMedFrm::buildList()
{
    auto *left = new QWidget(pnlBaseCenter);
    left->setFixedWidth(330);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    pnlYears = new QWidget(left);
    pnlYears->setObjectName(QStringLiteral("pnlYears"));
    yearRow = new QHBoxLayout(pnlYears);
    yearRow->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("年份："), pnlYears);
    caption->setFont(look::screenFont(14));
    yearRow->addWidget(caption);
    // This stretch must stay the last item of the row: renderYears inserts its links just before
    // it.
    yearRow->addStretch();

    lstMed = new QListView(left);
    lstMed->setObjectName(QStringLiteral("lstMed"));
    lstMed->setModel(&m_records.model());
    lstMed->setFont(look::screenFont(14));
    lstMed->setSpacing(4);
    lstMed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMed->setSelectionMode(QAbstractItemView::SingleSelection);
    look::setRole(lstMed, look::Role::WorkArea);
    lblMore = button(QStringLiteral("lblMore"), QStringLiteral("更多"), left);
    column->addWidget(pnlYears);
    column->addWidget(lstMed, 1);
    column->addWidget(lblMore);
    pnlBaseCenter->layout()->addWidget(left);

    connect(lstMed, &QListView::clicked, this, [this](const QModelIndex &index) { m_records.choose(index.row()); });
    connect(lblMore, &ClickLabel::clicked, &m_records, &records::PatientRecords::more);
}

void TPatMedFrm::buildRecord()
{
    auto *right = new QWidget(pnlBaseCenter);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    edtMed = new QPlainTextEdit(right);
    edtMed->setObjectName(QStringLiteral("edtMed"));
    QFont serif(QStringLiteral("宋体"));
    serif.setPixelSize(17);
    edtMed->setFont(serif);
    look::setRole(edtMed, look::Role::Field);
    column->addWidget(edtMed, 1);

    auto *returnRow = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("客户回访结果："), right);
    caption->setFont(look::screenFont(14));
    returnRow->addWidget(caption);
    auto *choices = new QButtonGroup(this);
    // The button ids follow this order, so id i stands for ReturnResults[i] and "其他" comes last as
    // 4. ReturnResults must hold four entries: with fewer, captions.at(i) would run past the end,
    // and with more, "其他" would no longer be button 4.
    const QStringList captions = records::PatientRecords::ReturnResults + QStringList{QStringLiteral("其他")};
    for (int i = 0; i < int(rb.size()); ++i) {
        rb[i] = new QRadioButton(captions.at(i), right);
        rb[i]->setObjectName(QStringLiteral("rb%1").arg(i + 1));
        rb[i]->setFont(look::screenFont(14));
        choices->addButton(rb[i], i);
        returnRow->addWidget(rb[i]);
    }
    edtOther = new QLineEdit(right);
    edtOther->setObjectName(QStringLiteral("edtOther"));
    look::setRole(edtOther, look::Role::Field);
    edtOther->setFont(look::screenFont(12));
    edtOther->setFixedHeight(32);
    edtOther->setEnabled(false);
    returnRow->addWidget(edtOther, 1);
    column->addLayout(returnRow);
    // "其他" alone takes a typed result.
    connect(choices, &QButtonGroup::idToggled, edtOther, [this](int, bool) { edtOther->setEnabled(rb[4]->isChecked()); });

    auto *buttons = new QHBoxLayout;
    pnlImportMed = button(QStringLiteral("pnlImportMed"), QStringLiteral("病史导入诊疗模块"), right);
    pnlSave = button(QStringLiteral("pnlSave"), QStringLiteral("保存回访结果"), right);
    for (ClickLabel *b : {pnlImportMed, pnlSave}) {
        b->setFixedWidth(200);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    column->addLayout(buttons);
    pnlBaseCenter->layout()->addWidget(right);

    connect(pnlSave, &ClickLabel::clicked, this, &TPatMedFrm::pnlSaveClick);
    connect(pnlImportMed, &ClickLabel::clicked, &m_records, &records::PatientRecords::importVisit);
}

void TPatMedFrm::openPatient(qint64 patId, bool importable)
{
    // closeEvent hides this button, so its visibility is set anew at every opening.
    pnlImportMed->setVisible(importable);
    m_records.open(patId);
    renderYears();
}

// One link per year: "今年" and the archives present; the one listed is current.
void TPatMedFrm::renderYears()
{
    // A link may be the one clicked, so it goes once its click is over.
    for (ClickLabel *old : pnlYears->findChildren<ClickLabel *>()) {
        // The old link lives until the event loop deletes it; without its name it cannot be
        // mistaken for the new link that gets the same lblYear number.
        old->setObjectName({});
        old->hide();
        old->deleteLater();
    }
    int i = 0;
    for (const records::RecordYear &year : m_records.years()) {
        auto *link = new ClickLabel(QStringLiteral("lblYear%1").arg(++i), year.text(), pnlYears);
        look::setRole(link, look::Role::Tab);
        link->setFont(look::screenFont(14));
        link->setAlignment(Qt::AlignCenter);
        link->setMinimumWidth(60);
        look::setCurrent(link, year == m_records.year());
        // With just the caption and the stretch the count is 2, so the first link goes in at 1 and
        // the second at 2, which keeps the years in order and the stretch at the end.
        yearRow->insertWidget(yearRow->count() - 1, link);
        // The year is captured by value because the loop's reference is gone by the time of the
        // click. Rebuilding the links afterwards moves the current mark to the year chosen.
        connect(link, &ClickLabel::clicked, this, [this, year] {
            m_records.chooseYear(year);
            renderYears();
        });
    }
}

void TPatMedFrm::render()
{
    // Draws everything except the year links. With no visit chosen, chosen() is negative: the
    // list's current row is left alone and the result row ends up empty.
    lblMore->setVisible(m_records.hasMore());
    edtMed->setPlainText(m_records.recordText());
    if (m_records.chosen() >= 0)
        lstMed->setCurrentIndex(m_records.model().index(m_records.chosen()));
    renderReturnVisit();
}

// The result stored with the visit chosen: one of the four, else "其他" with the text.
void TPatMedFrm::renderReturnVisit()
{
    edtOther->clear();
    auto *group = rb[0]->group();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // five are cleared. The toggles also disable edtOther through idToggled.
    group->setExclusive(false);
    for (QRadioButton *b : rb)
        b->setChecked(false);
    group->setExclusive(true);
    if (m_records.chosen() < 0)
        return;
    const QString stored = m_records.returnResult();
    const int known = int(records::PatientRecords::ReturnResults.indexOf(stored));
    // A stored text found at index 2 checks rb[2]; one not in the list gives -1 and checks rb[4],
    // which enables edtOther before the text goes into it.
    rb[known >= 0 ? known : 4]->setChecked(true);
    if (known < 0)
        edtOther->setText(stored);
}

void TPatMedFrm::pnlSaveClick()
{
    const int checked = rb[0]->group()->checkedId();
    // checkedId() is -1 when nothing is checked, and an empty result is then saved. For ids 0 to 3
    // the caption itself is the result, which is why renderReturnVisit can find it again in
    // ReturnResults.
    const QString result = checked < 0 ? QString() : checked == 4 ? edtOther->text() : rb[checked]->text();
    m_records.saveReturnVisit(result);
}

void TPatMedFrm::closeEvent(QCloseEvent *event)
{
    // Hidden until the next openPatient decides again whether its opener imports.
    pnlImportMed->hide();
    m_records.close();
    TBaseFrm::closeEvent(event);
}
