/*
 * Builds a fixed set of widgets once, in the constructor, and afterwards only fills, shows or
 * hides them from the state of `m_editor`. User actions are passed to the editor, and its
 * `changed` signal is what leads back to `render()`, so the handlers don't redraw the herbs
 * themselves. `openFormula()` must come first for the window to have content: it loads the editor
 * and the reference list and remembers the opening. `apply()` and `combine()` then write to the
 * pads held by `m_orders`, emit their signals and finish in `closeEditor()`, which empties that
 * state again. The formula tabs are numbered 1 and 2 towards the editor, but pages and tab labels
 * are indexed from 0.
 */
#include "rx/ui/TPreFrm.h"

#include "engine/FormulaGroups.h"
#include "rx/PrescriptionOrders.h"
#include "rx/ui/TPreFrmRows.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"
#include "widgets/WindowMover.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int Width = 1150;
constexpr int Height = 700;
constexpr int HerbsPerLine = 4;
// The values index both `pcPre` and `arrTab`, so the pages must be added in this order. The
// editor's formula number is one higher: formula 2 is `FormulaPage2`, which is 1.
enum Page { FormulaPage1, FormulaPage2, AcupointPage };

ClickLabel *button(const QString &name, const QString &text, int width, QWidget *parent)
{
    auto *b = new ClickLabel(name, text, parent);
    b->setAlignment(Qt::AlignCenter);
    b->setFixedSize(width, 34);
    look::setRole(b, look::Role::Button);
    return b;
}

// The box is not editable, so `setCurrentText()` can only select a text that is in `items`; any
// other text leaves the selection as it was.
QComboBox *usageBox(const QString &name, const QStringList &items, int width, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setFixedSize(width, 30);
    look::setRole(box, look::Role::Field);
    return box;
}

// What an adjustment row says it adds: the herbs' names, after the formula it switches to.
QString addsText(const FormulaAdjustment &a)
{
    QStringList names;
    for (const rules::HerbEntry &h : a.adds)
        names << h.name;
    const QString herbs = names.join(u',');
    // With herbs A and B and a formula F to switch to, the row reads "F加 A,B"; without a switch it
    // reads "A,B".
    return a.switchesFormula() ? a.formulaName + QStringLiteral("加 ") + herbs : herbs;
}

} // namespace

// The final `render()` touches the tabs, rows, usage boxes, adjustments and hint label, so it has
// to stay behind the code that creates them.
TPreFrm::TPreFrm(ClinicSession &session, PrescriptionOrders &orders, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_session(session)
    , m_orders(orders)
    , m_editor(session.knowledge().aliases())
{
    setObjectName(QStringLiteral("TPreFrm"));
    setWindowTitle(QStringLiteral("治疗方剂"));
    setFixedSize(Width, Height);
    setFont(look::screenFont(14));
    look::setRole(this, look::Role::Panel);

    pnlTitle = look::titleStrip(QStringLiteral("pnlTitle"), QStringLiteral("治疗方剂"), this);
    auto *imgClose = new ClickLabel(QStringLiteral("imgClose"), {}, pnlTitle);
    imgClose->setPixmap(look::glyph(look::Glyph::Close, look::palette::Text, 24));
    auto *titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->setContentsMargins(0, 0, 12, 0);
    titleLayout->addStretch();
    titleLayout->addWidget(imgClose);
    (new WindowMover(this))->addHandle(pnlTitle);
    connect(imgClose, &ClickLabel::clicked, this, &TPreFrm::closeEditor);

    auto *tabs = new QWidget(this);
    auto *tabLayout = new QHBoxLayout(tabs);
    tabLayout->setContentsMargins(10, 6, 10, 0);
    tabLayout->setSpacing(4);
    const QStringList tabNames{QStringLiteral("tabPre1"), QStringLiteral("tabPre2"), QStringLiteral("tabAcu")};
    for (int page = FormulaPage1; page <= AcupointPage; ++page) {
        ClickLabel *tab = button(tabNames[page], page == AcupointPage ? QStringLiteral("针灸") : QStringLiteral("方剂 %1").arg(page + 1), 140, tabs);
        // `button()` fixed the width at 140. Lifting the maximum leaves 140 as the minimum and
        // lets a long caption widen the tab.
        tab->setMaximumWidth(QWIDGETSIZE_MAX); // the caption names the formula and its weight
        tab->setContentsMargins(12, 0, 12, 0);
        look::setRole(tab, look::Role::Tab);
        // `page` is captured by value, so the click handler keeps its own number after the loop
        // has moved on.
        connect(tab, &ClickLabel::clicked, this, [this, page] { selectTab(page); });
        tabLayout->addWidget(tab);
        arrTab << tab;
    }
    tabLayout->addStretch();

    // The stack must exist before the page builders run, because they create their pages as its
    // children. The order of the `addWidget()` calls gives the indexes that `Page` names.
    pcPre = new QStackedWidget(this);
    pcPre->setObjectName(QStringLiteral("pcPre"));
    pcPre->addWidget(buildFormulaPage(1));
    pcPre->addWidget(buildFormulaPage(2));
    pcPre->addWidget(buildAcupointPage());

    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    lblHint->setContentsMargins(10, 0, 10, 0);
    look::setRole(lblHint, look::Role::Alert);

    auto *centre = new QVBoxLayout;
    centre->setSpacing(4);
    centre->addWidget(tabs);
    centre->addWidget(pcPre, 1);
    centre->addWidget(lblHint);
    centre->addWidget(buildAdjustments());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(buildReferenceList());
    body->addLayout(centre, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTitle);
    layout->addLayout(body, 1);
    layout->addWidget(buildBottomBar());

    // Connected once the widgets exist. The direct call below draws the still unloaded editor,
    // which also hides the tabs that have nothing to show.
    connect(&m_editor, &FormulaEditor::changed, this, &TPreFrm::render);
    render();
}

QWidget *TPreFrm::buildReferenceList()
{
    pnlRelPreLst = new QWidget(this);
    pnlRelPreLst->setObjectName(QStringLiteral("pnlRelPreLst"));
    pnlRelPreLst->setFixedWidth(260);
    look::setRole(pnlRelPreLst, look::Role::WorkArea);
    auto *layout = new QVBoxLayout(pnlRelPreLst);
    layout->setContentsMargins(15, 10, 15, 10);
    layout->setSpacing(5);
    auto *title = new QLabel(QStringLiteral("参考方剂"), pnlRelPreLst);
    title->setFont(look::screenFont(16, true));
    layout->addWidget(title);
    // The labels are created for the largest possible list; `openFormula()` fills as many as were
    // loaded and hides the rest.
    for (int i = 0; i < FormulaStore::ReferenceCount; ++i) {
        auto *panel = new ClickLabel(QStringLiteral("lblPre%1").arg(i + 1), {}, pnlRelPreLst);
        panel->setFixedSize(230, 35);
        panel->setIndent(10);
        look::setRole(panel, look::Role::Line);
        connect(panel, &ClickLabel::clicked, this, [this, i] { selectReference(i); });
        layout->addWidget(panel);
        arrLblPre << panel;
    }
    layout->addStretch();
    // Stays hidden until an opening from a syndrome shows it.
    pnlRelPreLst->hide();
    return pnlRelPreLst;
}

// `tab` is the editor's formula number, 1 or 2. It picks the list the rows are stored in and is
// bound, with the row index, into the dose handler, so an edit reaches the right herb without the
// row knowing its place.
QWidget *TPreFrm::buildFormulaPage(int tab)
{
    auto *page = new QWidget(pcPre);
    look::setRole(page, look::Role::WorkArea);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(10);
    // A reference, so that the rows appended below land in the member list that `render()` reads.
    QList<TPreHerFra *> &rows = tab == 2 ? arrHer_2 : arrHer;
    for (int i = 0; i < FormulaEditor::RowCount; ++i) {
        auto *row = new TPreHerFra(tab == 2 ? QStringLiteral("PreHer2_%1").arg(i + 1) : QStringLiteral("Her%1").arg(i + 1), page);
        connect(row, &TPreHerFra::doseEdited, this, [this, tab, i](const QString &dose) { m_editor.setDose(tab, i, dose); });
        grid->addWidget(row, i / HerbsPerLine, i % HerbsPerLine);
        rows << row;
    }
    // Column 4 lies just past the herb columns 0 to 3 and takes the spare width, which keeps the
    // rows together on the left.
    grid->setColumnStretch(HerbsPerLine, 1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buildUsage(tab, page));
    return page;
}

// Has to be called for tab 1 before tab 2: the boxes are appended to `arrUsage`, and later access
// is by `arrUsage[tab - 1]`.
QWidget *TPreFrm::buildUsage(int tab, QWidget *parent)
{
    const QString suffix = tab == 2 ? QStringLiteral("1") : QString();
    const content::Usage initial = FormulaEditor::defaultUsage(tab);
    QStringList days;
    // The second formula may have a dose count of 0, so its list runs from 0 to 15 (16 items),
    // while the first runs from 1 to 15.
    for (int d = tab == 2 ? 0 : 1; d <= 15; ++d)
        days << QString::number(d);
    auto *strip = new QWidget(parent);
    // The order of the boxes is a contract: `renderUsage()` and `editUsage()` address them by
    // position as days, usage, frequency, timing and decoction. The tab's default frequency is put
    // in as an item so that it can be selected.
    QList<QComboBox *> boxes{
        usageBox(QStringLiteral("cbbDay") + suffix, days, 60, strip),
        usageBox(QStringLiteral("cbbUseway") + suffix, {QStringLiteral("口服"), QStringLiteral("外用")}, 70, strip),
        usageBox(QStringLiteral("cbbFQ") + suffix, {initial.frequency, QStringLiteral("每日1剂，水煎400ml，少量多次服")}, 250, strip),
        usageBox(QStringLiteral("cbbRemark") + suffix, {QStringLiteral("餐前"), QStringLiteral("餐后"), QStringLiteral("不限"), QStringLiteral("睡前")}, 70, strip),
        usageBox(QStringLiteral("cbbDecoctionRoom") + suffix,
                 {QStringLiteral("不代煎"), QStringLiteral("代煎汤剂"), QStringLiteral("代煎颗粒剂"), QStringLiteral("代煎膏剂")}, 110, strip),
    };
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(10, 4, 10, 6);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("剂数"), strip));
    layout->addWidget(boxes[0]);
    layout->addWidget(new QLabel(QStringLiteral("用法"), strip));
    for (int i = 1; i < boxes.size(); ++i)
        layout->addWidget(boxes[i]);
    layout->addStretch();
    // Must precede `renderUsage()`, which returns without doing anything while the tab has no
    // entry here.
    arrUsage << boxes;
    renderUsage(tab);
    // Connected after the defaults are displayed, so filling the boxes for the first time doesn't
    // count as an edit by the user.
    for (QComboBox *box : boxes)
        connect(box, &QComboBox::currentTextChanged, this, [this, tab] { editUsage(tab); });
    return strip;
}

QWidget *TPreFrm::buildAcupointPage()
{
    auto *page = new QWidget(pcPre);
    look::setRole(page, look::Role::WorkArea);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 10, 0, 10);
    grid->setSpacing(5);
    for (int i = 0; i < FormulaEditor::AcupointCount; ++i) {
        auto *row = new TAcuFra(QStringLiteral("AcuFra%1").arg(i + 1), page);
        row->setFixedWidth(180);
        grid->addWidget(row, i / HerbsPerLine, i % HerbsPerLine);
        arrAcu << row;
    }
    grid->setColumnStretch(HerbsPerLine, 1);
    edtAcuUseway = new QLineEdit(page);
    edtAcuUseway->setObjectName(QStringLiteral("edtAcuUseway"));
    edtAcuUseway->setPlaceholderText(QStringLiteral("操作方法"));
    edtAcuUseway->setFixedHeight(30);
    look::setRole(edtAcuUseway, look::Role::Field);
    // `textEdited` fires for typing but not for `setText()`, so the text that `render()` puts in
    // is not sent back to the editor.
    connect(edtAcuUseway, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor.setAcupointMethod(text); });
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 0, 10, 10);
    layout->addLayout(grid);
    layout->addWidget(edtAcuUseway);
    layout->addStretch();
    return page;
}

QWidget *TPreFrm::buildAdjustments()
{
    pnlAdjust = new QWidget(this);
    pnlAdjust->setObjectName(QStringLiteral("pnlAdjust"));
    auto *title = new QLabel(QStringLiteral("方剂加减"), pnlAdjust);
    title->setFont(look::screenFont(16, true));
    // Created without a parent because `setWidget()` below hands ownership to the scroll area.
    auto *rows = new QWidget;
    look::setRole(rows, look::Role::WorkArea);
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(10, 0, 10, 0);
    rowLayout->setSpacing(0);
    for (int i = 0; i < FormulaEditor::AdjustmentCount; ++i) {
        auto *row = new TPreAdjustFra(QStringLiteral("PreAdjustFra%1").arg(i + 1), rows);
        connect(row, &TPreAdjustFra::buttonClicked, this, [this, i] {
            // The returned text is empty when the toggle was accepted; otherwise it is the reason
            // to show, and nothing else is done here.
            if (const QString refused = m_editor.toggleAdjustment(i); !refused.isEmpty())
                ShowMessage(refused);
        });
        rowLayout->addWidget(row);
        arrHerbAdjust << row;
    }
    rowLayout->addStretch();
    auto *scroll = new QScrollArea(pnlAdjust);
    scroll->setObjectName(QStringLiteral("sbAdjust"));
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows are 35 pixels high without spacing, so 150 shows four of them (140) and the edge of
    // a fifth, and the others are reached by scrolling.
    scroll->setFixedHeight(150);
    auto *layout = new QVBoxLayout(pnlAdjust);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(2);
    layout->addWidget(title);
    layout->addWidget(scroll);
    return pnlAdjust;
}

QWidget *TPreFrm::buildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlBottom"));
    bar->setFixedHeight(54);
    pnlHF = button(QStringLiteral("pnlHF"), QStringLiteral("与方剂甲合方"), 140, bar);
    pnlSave = button(QStringLiteral("pnlSave"), QStringLiteral("应用本方"), 120, bar);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(pnlHF);
    layout->addWidget(pnlSave);
    connect(pnlSave, &ClickLabel::clicked, this, &TPreFrm::apply);
    connect(pnlHF, &ClickLabel::clicked, this, &TPreFrm::combine);
    return bar;
}

// Can be called again and again on the same window, since the widgets are reused. The window is
// shown without blocking, so the caller gets control back at once and learns of the outcome
// through the signals.
void TPreFrm::openFormula(const FormulaOpening &opening, const QString &title)
{
    // Kept until closing because `apply()` needs the syndrome's id and name.
    m_opening = opening;
    pnlTitle->setText(title);
    FormulaStore store(m_session.db(), m_session.sqlLiteTag(), m_session.cipher());
    // The store is given the editor to load into and hands back the reference formulas, which
    // `selectReference()` later looks up by label index.
    m_references = store.load(m_editor, opening, m_session.knowledge().aliases());
    pnlRelPreLst->setVisible(opening.source == FormulaOpening::Source::Syndrome);
    // Runs over the labels rather than the references, so labels left over from a longer list are
    // emptied and hidden too. With 3 references, labels 0 to 2 are shown and the first is marked
    // as current.
    for (int i = 0; i < arrLblPre.size(); ++i) {
        arrLblPre[i]->setVisible(i < m_references.size());
        arrLblPre[i]->setText(i < m_references.size() ? CutName(m_references[i].name) : QString());
        arrLblPre[i]->setToolTip(i < m_references.size() ? m_references[i].herbs : QString());
        look::setCurrent(arrLblPre[i], i == 0);
    }
    // Combining makes sense only when the first pad already holds something to combine with. This
    // is decided on opening and not updated while the window is shown.
    pnlHF->setVisible(m_orders.pad(1).itemCount() > 0);
    selectTab(FormulaPage1);
    // Called directly so that the display doesn't depend on the load having emitted `changed`.
    render();
    show();
    raise();
    activateWindow();
}

void TPreFrm::selectReference(int index)
{
    // Rejects indexes without a loaded reference, including any index after `closeEditor()` has
    // emptied the list.
    if (index < 0 || index >= m_references.size())
        return;
    for (int i = 0; i < arrLblPre.size(); ++i)
        look::setCurrent(arrLblPre[i], i == index);
    // Replaces the formula in the editor; redrawing is left to the `changed` connection.
    m_editor.setFormula(m_references[index].herbs, CutName(m_references[index].name));
}

// `tab` is a zero-based `Page` value here, unlike in the methods that deal with formula numbers.
void TPreFrm::selectTab(int tab)
{
    pcPre->setCurrentIndex(tab);
    for (int i = 0; i < arrTab.size(); ++i)
        look::setCurrent(arrTab[i], i == tab);
}

// Redraws the whole window from the editor, so it can run after any change without knowing what
// changed. Rows past the end of a list are hidden and keep their old contents.
void TPreFrm::render()
{
    for (int tab : {1, 2}) {
        const QList<rules::HerbEntry> &rows = m_editor.rows(tab);
        const QList<TPreHerFra *> &frames = tab == 2 ? arrHer_2 : arrHer;
        for (int i = 0; i < frames.size(); ++i) {
            if (i < rows.size())
                frames[i]->display(rows[i].name, rows[i].dose, rows[i].unit);
            frames[i]->setVisible(i < rows.size());
        }
        arrTab[tab - 1]->setText(m_editor.caption(tab));
        renderUsage(tab);
    }
    arrTab[FormulaPage2]->setVisible(!m_editor.rows(2).isEmpty());
    arrTab[AcupointPage]->setVisible(!m_editor.acupoints().isEmpty());
    // `isVisibleTo(this)` asks whether the tab would show if the dialog did. Plain `isVisible()`
    // is false while the dialog is hidden, as it is during construction and before `show()`. If
    // the acupoint page was open and the new state has no acupoints, this goes back to page 0.
    if (!arrTab[pcPre->currentIndex()]->isVisibleTo(this))
        selectTab(FormulaPage1);

    const QList<FormulaAdjustment> &adjustments = m_editor.adjustments();
    for (int i = 0; i < arrHerbAdjust.size(); ++i) {
        // The index is shared by the widget, the adjustment, `isApplied()` and the
        // `toggleAdjustment()` call bound to the button.
        if (i < adjustments.size())
            arrHerbAdjust[i]->display(adjustments[i].findings, addsText(adjustments[i]), m_editor.isApplied(i));
        arrHerbAdjust[i]->setVisible(i < adjustments.size());
    }
    pnlAdjust->setVisible(!adjustments.isEmpty());

    const QList<EditorAcupoint> &points = m_editor.acupoints();
    for (int i = 0; i < arrAcu.size(); ++i) {
        if (i < points.size())
            arrAcu[i]->display(points[i].name);
        arrAcu[i]->setVisible(i < points.size());
    }
    // `setText()` moves the cursor to the end, so an unchanged text is left alone; otherwise
    // typing in the middle of the line would be disturbed by the redraw it causes.
    if (edtAcuUseway->text() != m_editor.acupointMethod())
        edtAcuUseway->setText(m_editor.acupointMethod());
    renderWarnings();
}

void TPreFrm::renderUsage(int tab)
{
    // Guards the access by `tab - 1` while the boxes of this tab haven't been added yet.
    if (arrUsage.size() < tab)
        return;
    const content::Usage &u = m_editor.usage(tab);
    const QStringList texts{u.days, u.useway, u.frequency, u.timing, u.decoction};
    const QList<QComboBox *> &boxes = arrUsage[tab - 1];
    for (int i = 0; i < boxes.size(); ++i) {
        // Without the blocker, the first box to change would run `editUsage()`, which reads all
        // five boxes and would write a mix of new and old texts back to the editor.
        const QSignalBlocker quiet(boxes[i]);
        boxes[i]->setCurrentText(texts[i]);
    }
}

// The pads' safety check on the editor's herbs: the warnings under the tabs, the herbs concerned marked.
void TPreFrm::renderWarnings()
{
    // The marks are cleared first because the loop below only sets them; a herb that is no longer
    // concerned would otherwise stay marked.
    for (TPreHerFra *row : arrHer + arrHer_2)
        row->setAlert(false);
    QStringList lines;
    for (const SafetyWarning &w : m_orders.check(m_editor.herbsForCheck())) {
        // Info warnings get neither a line nor a mark in this window.
        if (w.level == SafetyWarning::Level::Info)
            continue;
        lines << w.text;
        // A warning can name rows of both formulas, so the list is chosen anew for each pair.
        // `row` counts from 0 within its tab.
        for (const auto &[tab, row] : w.rows)
            (tab == 2 ? arrHer_2 : arrHer).value(row)->setAlert(true);
    }
    lblHint->setText(lines.join(u'\n'));
    lblHint->setVisible(!lines.isEmpty());
}

void TPreFrm::editUsage(int tab)
{
    // The editor takes the usage as a whole, so a change in one box sends the texts of all five,
    // in the order in which `buildUsage()` created them.
    const QList<QComboBox *> &boxes = arrUsage[tab - 1];
    m_editor.setUsage(tab, {boxes[0]->currentText(), boxes[1]->currentText(), boxes[2]->currentText(), boxes[3]->currentText(),
                            boxes[4]->currentText()});
}

// "应用本方": the pads, the therapy order and the diagnosis, then the window closes.
void TPreFrm::apply()
{
    // Checked before anything is written: on a blocking message the pads stay untouched and the
    // window stays open with the edits in place.
    if (const QString blocking = m_editor.blockingMessage(); !blocking.isEmpty()) {
        ShowMessage(blocking);
        return;
    }
    // A true result calls for the second pad to be shown.
    if (m_editor.applyTo(m_orders.pad(1), m_orders.pad(2), m_orders.therapy()))
        m_orders.showSecondPad();
    // Needs both a positive id and a name. The name is cut at the first "(", so "A(B)" is passed
    // on as "A", and a name without one is passed whole.
    if (m_opening.synId > 0 && !m_opening.synName.isEmpty())
        Q_EMIT syndromeApplied(m_opening.synId, m_opening.synName.section(u'(', 0, 0));
    Q_EMIT herbsApplied();
    // Comes last because it resets `m_opening`, which the signal above reads.
    closeEditor();
}

// "与方剂甲合方": the first tab's herbs join the first pad.
void TPreFrm::combine()
{
    // Asks for the blocking message with `true`, unlike `apply()`. Only the first pad is handed
    // over afterwards, and no syndrome is reported.
    if (const QString blocking = m_editor.blockingMessage(true); !blocking.isEmpty()) {
        ShowMessage(blocking);
        return;
    }
    m_editor.combineInto(m_orders.pad(1));
    Q_EMIT herbsApplied();
    closeEditor();
}

// Shared end of applying, combining and the close button, so closing by the button discards edits
// that were not applied. The window is hidden, not destroyed, and `openFormula()` fills it again.
void TPreFrm::closeEditor()
{
    m_editor.clear();
    m_references.clear();
    m_opening = {};
    hide();
}
