/*
 * Draws the findings held by the presenter and passes clicks, typing and keys back to it. The
 * constructor builds the areas, the hint strip and the search list, then connects the model's
 * signals and draws once. From then on an action goes to the presenter, and the resulting change
 * signal redraws the chips and hints, so no handler edits a chip itself. Both search boxes share
 * one result list; m_activeSearch remembers which box it belongs to, for placing the list and for
 * returning the focus.
 */
#include "consult/ui/TAiMainFrm.h"

#include "consult/ConsultationPresenter.h"
#include "consult/TonguePictures.h"
#include "consult/ui/TSelSymFra.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"
#include "widgets/FlowLayout.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>

using analysis::Area;

namespace {

QLineEdit *searchBox(const QString &name, const QString &hint, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    look::setRole(box, look::Role::Field);
    box->setPlaceholderText(hint);
    box->setFixedSize(240, 30);
    box->setMaxLength(255);
    return box;
}

// The chip's text: entered findings read as a list, so a chip followed by another
// ends with "，" unless it opens follow-up options or already has one.
QString chipText(const QList<analysis::Finding> &findings, qsizetype i)
{
    const analysis::Finding &f = findings[i];
    // Two findings labelled "头痛" and "发热" read "头痛，" and "发热": the last index fails the first
    // test. The sign is looked for anywhere in the label, not just at its end.
    const bool followed = i + 1 < findings.size() && f.childTag != u"1" && !f.label.contains(u'，');
    return f.label + (followed ? QStringLiteral("，") : QString());
}

} // namespace

TAiMainFrm::TAiMainFrm(ClinicSession &session, ConsultationPresenter &presenter, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_presenter(presenter)
{
    setObjectName(QStringLiteral("TAiMainFrm"));
    look::setRole(this, look::Role::WorkArea);

    pnlBLTit = look::titleStrip(QStringLiteral("pnlBLTit"), {}, this);
    const auto showShop = [this] { pnlBLTit->setText(m_session.login().ShopName + QStringLiteral("  智能辨证")); };
    connect(&m_session, &ClinicSession::loginChanged, this, showShop);
    // The signal reports later logins only, so the title is set once by hand.
    showShop();

    // Both boxes must exist before buildArea() runs, because it places them in the symptom and
    // diagnosis areas.
    edtSearch = searchBox(QStringLiteral("edtSearch"), QStringLiteral("输入汉字或拼音查询病/症/舌/脉"), this);
    edtSyn = searchBox(QStringLiteral("edtSyn"), QStringLiteral("输入汉字或拼音查询证候/诊断"), this);

    auto *pnlSymOption = new QWidget;
    pnlSymOption->setObjectName(QStringLiteral("pnlSymOption"));
    look::setRole(pnlSymOption, look::Role::WorkArea);
    auto *areas = new QVBoxLayout(pnlSymOption);
    areas->setContentsMargins(10, 10, 10, 10);
    areas->setSpacing(8);
    areas->addWidget(buildArea(Area::Disease, QStringLiteral("gbDisease"), QStringLiteral("pnlDisease"), QStringLiteral("疾病：")));
    areas->addWidget(buildArea(Area::Symptom, QStringLiteral("gbSym"), QStringLiteral("pnlSym"), QStringLiteral("病史：")));
    // Creates pnlHint, so it has to run before the strip is added to the column.
    buildHints();
    areas->addWidget(pnlHint);
    areas->addWidget(buildArea(Area::Tongue, QStringLiteral("gbTongue"), QStringLiteral("pnlTongue"), QStringLiteral("舌象：")));
    areas->addWidget(buildArea(Area::Pulse, QStringLiteral("gbPulse"), QStringLiteral("pnlPulse"), QStringLiteral("脉象：")));
    areas->addWidget(buildArea(Area::Diagnosis, QStringLiteral("gbDiagnosis"), QStringLiteral("pnlDiagnosis"), QStringLiteral("诊断/辩证：")));

    pnlHint1 = new QWidget(pnlSymOption);
    pnlHint1->setObjectName(QStringLiteral("pnlHint1"));
    auto *hintLine = new QHBoxLayout(pnlHint1);
    hintLine->setContentsMargins(0, 0, 0, 0);
    auto *hintText = new QLabel(QStringLiteral("提示：可选择(点击)一个 症状或病名 作为主症进行辩证调理"), pnlHint1);
    hintText->setProperty("cyNote", true);
    chkHint = new QCheckBox(QStringLiteral("不再提示"), pnlHint1);
    chkHint->setObjectName(QStringLiteral("chkHint"));
    hintLine->addWidget(hintText);
    hintLine->addWidget(chkHint);
    hintLine->addStretch(1);
    pnlHint1->setVisible(m_presenter.showsFirstUseHint());
    connect(chkHint, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) {
            m_presenter.dismissFirstUseHint();
            pnlHint1->hide();
        }
    });
    areas->addWidget(pnlHint1);
    areas->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbSymOption"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(pnlSymOption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlBLTit);
    layout->addWidget(scroll, 1);

    // Has to come before the event filters are installed below, since it creates LstSym.
    buildSearchPopup();

    // textEdited reports only the user's typing, so clearing a box from code starts no search.
    connect(edtSearch, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_activeSearch = edtSearch;
        m_presenter.searchFindings(text);
        // The list may already be open under the other box; placing it again moves it to this one.
        placeSearch();
    });
    connect(edtSyn, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_activeSearch = edtSyn;
        m_presenter.searchDiagnoses(text);
        placeSearch();
    });
    for (QWidget *w : {static_cast<QWidget *>(edtSearch), static_cast<QWidget *>(edtSyn), static_cast<QWidget *>(LstSym)})
        w->installEventFilter(this);

    connect(&m_presenter.findings(), &FindingsModel::changed, this, &TAiMainFrm::onFindingsChanged);
    connect(&m_presenter, &ConsultationPresenter::searchOpenChanged, this, &TAiMainFrm::showSearch);
    connect(&m_presenter, &ConsultationPresenter::hintsChanged, this, &TAiMainFrm::showHints);
    connect(&m_presenter, &ConsultationPresenter::notice, this, [](const QString &text) { ShowMessage(text); });
    // The presenter may already hold findings when the screen is made; no signal would announce
    // those.
    showAllAreas();
}

// The search list may live in the window (see placeSearch).
TAiMainFrm::~TAiMainFrm()
{
    delete pnlSearch;
}

// Builds one row, a caption beside a flowing panel, and stores its parts in m_areas, where
// showArea() finds them by area. The search box goes into the flow first; chips are later inserted
// from index 0 and so push it behind them.
QWidget *TAiMainFrm::buildArea(Area area, const QString &boxName, const QString &panelName, const QString &title)
{
    AreaView view;
    view.box = new QWidget(this);
    view.box->setObjectName(boxName);
    auto *caption = new QLabel(title, view.box);
    caption->setFixedWidth(96);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    caption->setContentsMargins(0, 6, 0, 0);
    view.panel = new QWidget(view.box);
    view.panel->setObjectName(panelName);
    view.flow = new FlowLayout(view.panel, 2, 10);
    view.flow->setContentsMargins(5, 2, 5, 2);
    if (area == Area::Symptom)
        view.search = edtSearch;
    else if (area == Area::Diagnosis)
        view.search = edtSyn;
    if (view.search)
        view.flow->addWidget(view.search);
    auto *row = new QHBoxLayout(view.box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption, 0, Qt::AlignTop);
    row->addWidget(view.panel, 1);
    m_areas.insert(area, view);
    return view.box;
}

// The list starts as a hidden child of this screen; placeSearch() moves it to the window before it
// is shown. It opens and closes through the presenter's state, so the close label calls the
// presenter instead of hiding the panel.
void TAiMainFrm::buildSearchPopup()
{
    pnlSearch = new QWidget(this);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    look::setRole(pnlSearch, look::Role::Panel);
    pnlSearch->setFixedSize(260, 300);
    LstSym = new QListView(pnlSearch);
    LstSym->setObjectName(QStringLiteral("LstSym"));
    LstSym->setModel(&m_presenter.searchResults());
    LstSym->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblCloseSrc = new ClickLabel(QStringLiteral("lblCloseSrc"), QStringLiteral("关闭"), pnlSearch);
    look::setRole(lblCloseSrc, look::Role::Link);
    auto *layout = new QVBoxLayout(pnlSearch);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(LstSym, 1);
    layout->addWidget(lblCloseSrc, 0, Qt::AlignRight);
    pnlSearch->hide();
    connect(LstSym, &QListView::doubleClicked, this, &TAiMainFrm::chooseCurrent);
    connect(lblCloseSrc, &ClickLabel::clicked, &m_presenter, &ConsultationPresenter::closeSearch);
}

void TAiMainFrm::buildHints()
{
    pnlHint = new QWidget(this);
    pnlHint->setObjectName(QStringLiteral("pnlHint"));
    auto *layout = new QHBoxLayout(pnlHint);
    layout->setContentsMargins(100, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(new QLabel(QStringLiteral("提示："), pnlHint));
    // The eight tiles are made once and reused. Tile i stands for entry i of the presenter's
    // hints, so a click needs only the index.
    for (int i = 0; i < 8; ++i) {
        auto *tile = new TSelSymFra(pnlHint, TSelSymFra::Kind::Tile);
        tile->setObjectName(QStringLiteral("SelSymFra_%1").arg(i));
        layout->addWidget(tile);
        connect(tile, &TSelSymFra::clicked, this, [this, i] { m_presenter.toggleHint(i); });
        arrlblSym << tile;
    }
    auto *close = new ClickLabel(QStringLiteral("Image2"), {}, pnlHint);
    close->setPixmap(look::glyph(look::Glyph::Close, look::palette::Text, 14));
    layout->addWidget(close);
    layout->addStretch(1);
    connect(close, &ClickLabel::clicked, &m_presenter, &ConsultationPresenter::hideHints);
    pnlHint->hide();
}

// Clearing, loading and a new primary finding can touch several areas, so they redraw them all;
// other changes redraw just the area named. The hints follow each time because their ticks depend
// on the findings.
void TAiMainFrm::onFindingsChanged(FindingsModel::Change change, Area area)
{
    if (change == FindingsModel::Change::Cleared || change == FindingsModel::Change::Loaded)
        showAllAreas();
    else if (change == FindingsModel::Change::PrimaryChanged)
        showAllAreas(); // the previous primary finding may sit in the other area
    else
        showArea(area);
    showHints();
}

void TAiMainFrm::showAllAreas()
{
    for (Area area : analysis::Areas)
        showArea(area);
}

// Rebuilds the chips of one area from the model instead of updating them, so positions, separators
// and marks cannot drift from the findings.
void TAiMainFrm::showArea(Area area)
{
    // A reference, so that the new chip list is kept in the map's entry.
    AreaView &view = m_areas[area];
    // A chip may be the sender of the change that rebuilds it.
    for (TSelSymFra *chip : std::as_const(view.chips)) {
        // hide() takes the chip off the screen at once, while deleteLater() lets its running click
        // handler return before it is destroyed.
        chip->hide();
        chip->deleteLater();
    }
    view.chips.clear();
    const QList<analysis::Finding> &findings = m_presenter.findings().area(area);
    const TonguePictures pictures(m_session.paths());
    for (qsizetype i = 0; i < findings.size(); ++i) {
        const analysis::Finding &f = findings[i];
        auto *chip = new TSelSymFra(view.panel);
        chip->setObjectName(QStringLiteral("gb_%1_%2").arg(int(area)).arg(i + 1));
        chip->setName(chipText(findings, i));
        chip->setPrimary(f.primary);
        chip->setFollowUpShown(f.childTag == u"1");
        if (area == Area::Tongue) {
            // The picture is looked up under the standard name of the finding's id, or under the
            // trimmed label when there is none. The same name serves the file test and the
            // request, so the image and the opened picture agree.
            const QString standard = m_session.knowledge().aliases().GetSymNameById(f.id);
            const QString name = standard.isEmpty() ? f.label.trimmed() : standard;
            chip->setPicturesShown(pictures.has(name));
            connect(chip, &TSelSymFra::pictureRequested, this, [this, name] { Q_EMIT pictureRequested(name); });
        }
        // Index i puts the chip ahead of the search box and of old chips still waiting for
        // deletion.
        view.flow->insertWidget(int(i), chip);
        chip->show();
        // The handlers hold copies of the id and class, not the reference f, because the model's
        // list can change while the chip lives.
        connect(chip, &TSelSymFra::clicked, this, [this, area, id = f.id, classId = f.classId] {
            m_presenter.clickFinding(area, id, classId);
        });
        connect(chip, &TSelSymFra::removeRequested, this, [this, area, id = f.id, classId = f.classId] {
            m_presenter.removeFinding(area, id, classId);
        });
        connect(chip, &TSelSymFra::followUpRequested, this, [this, name = f.label.trimmed(), id = f.id] {
            Q_EMIT followUpRequested(name, id);
        });
        view.chips << chip;
    }
    // Diseases, tongue and pulse show once they hold a finding.
    if (!view.search)
        view.box->setVisible(!findings.isEmpty());
}

void TAiMainFrm::showHints()
{
    const QList<OptionEntry> &hints = m_presenter.hints();
    // With three hints, tiles 0 to 2 are filled and shown and tiles 3 to 7 are hidden; hints
    // beyond the number of tiles are not shown.
    for (int i = 0; i < arrlblSym.size(); ++i) {
        TSelSymFra *tile = arrlblSym[i];
        tile->setVisible(i < hints.size());
        if (i >= hints.size())
            continue;
        const OptionEntry &hint = hints[i];
        tile->setName(hint.name);
        const std::optional<Area> area = analysis::areaOfClass(hint.classId);
        // A hint whose class belongs to no area stays unticked, and the optional is read only
        // after it has been tested.
        tile->setTicked(area && m_presenter.findings().contains(*area, hint.id, hint.classId));
    }
    pnlHint->setVisible(!hints.isEmpty());
}

// Follows the presenter's open state. Closing also empties both boxes, so the next search starts
// afresh.
void TAiMainFrm::showSearch(bool open)
{
    if (!open) {
        pnlSearch->hide();
        edtSearch->clear();
        edtSyn->clear();
        return;
    }
    // Placed before it is shown, so that it already has the right parent and position when it
    // appears.
    placeSearch();
    pnlSearch->show();
    pnlSearch->raise();
}

// Under the box that is searching (above it when there is no room below),
// inside the window: the list may reach over the panels below the screen.
void TAiMainFrm::placeSearch()
{
    // The window is asked for each time, because the screen can be put into another window after
    // it was built.
    QWidget *host = window();
    if (pnlSearch->parentWidget() != host) {
        pnlSearch->setParent(host);
        pnlSearch->hide();
    }
    QLineEdit *box = m_activeSearch ? m_activeSearch : edtSearch;
    const QPoint boxTop = box->mapTo(host, QPoint(0, 0));
    QPoint at(boxTop.x(), boxTop.y() + box->height() + 2);
    // In a window 800 wide the 260 wide list may start at 540 at most, so a box at 600 gives 540.
    // The inner qMax keeps the upper limit from going negative in a window narrower than the list.
    at.setX(qBound(0, at.x(), qMax(0, host->width() - pnlSearch->width())));
    // A box at 500 and 30 high puts the list at 532; it would end at 832, so in a window 768 high
    // it moves up to 500 - 300 - 2 = 198. A negative result becomes 0.
    if (at.y() + pnlSearch->height() > host->height())
        at.setY(qMax(0, boxTop.y() - pnlSearch->height() - 2));
    pnlSearch->move(at);
}

void TAiMainFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A hidden list needs no move here, since opening it places it anyway.
    if (pnlSearch->isVisible())
        placeSearch();
}

void TAiMainFrm::chooseCurrent()
{
    // Without a current entry the presenter gets row -1.
    const int row = LstSym->currentIndex().isValid() ? LstSym->currentIndex().row() : -1;
    m_presenter.chooseResult(row);
    // Once the choice has closed the search, the focus returns to the box for the next entry;
    // while it stays open, the list keeps the focus.
    if (!m_presenter.isSearchOpen())
        (m_activeSearch ? m_activeSearch : edtSearch)->setFocus();
}

// Returns true when the key is used up and must not reach the box. Escape closes the search, and
// Down or Enter moves into the results.
bool TAiMainFrm::handleSearchKey(QLineEdit *box, QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Escape:
        m_presenter.closeSearch();
        box->setFocus();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no results Down is swallowed, while Enter goes on to the box.
        if (m_presenter.searchResults().rowCount() == 0)
            return key->key() == Qt::Key_Down;
        LstSym->setFocus();
        // The first result is made current, so a second Enter, now in the list, chooses it.
        LstSym->setCurrentIndex(m_presenter.searchResults().index(0));
        return true;
    default:
        return false;
    }
}

bool TAiMainFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == LstSym) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_presenter.closeSearch();
            (m_activeSearch ? m_activeSearch : edtSearch)->setFocus();
            return true;
        }
        // Other keys, such as the arrows, go on to the list's own handling.
        return false;
    }
    if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        // Set before the key is handled, so that the list and the focus follow the box in use.
        m_activeSearch = box;
        return handleSearchKey(box, key);
    }
    return QWidget::eventFilter(watched, event);
}

void TAiMainFrm::ClearSym()
{
    // Only the presenter is told; the chips are redrawn when the findings model reports the
    // change.
    m_presenter.clear();
}

void TAiMainFrm::focusSearch()
{
    edtSearch->setFocus();
}
