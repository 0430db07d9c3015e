/*
 * Shows one prescription pad, chosen by tag, and sends usage edits back to it. Two independent
 * paths refresh the form: the pad's `changed` signal redraws the usage boxes, the amount and the
 * tab caption, while `warningsChanged` of the shared `PrescriptionOrders` redraws the warning text
 * and the row marks. Herb entry is left to the row area and the search panel, which work on the
 * same pad. Display updates block the boxes' signals, so that only changes outside them reach
 * `editUsage()`.
 */
#include "rx/ui/TPre_mfrm.h"

#include "rx/PrescriptionOrders.h"
#include "rx/PrescriptionPad.h"
#include "rx/ui/OrderRowArea.h"
#include "rx/ui/OrderSearchPanel.h"
#include "rx/ui/THerbModFra.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// `editable` decides whether free text is possible. In an editable box `setCurrentText()` accepts
// any text; in the others it can only select an existing item.
QComboBox *usageBox(const QString &name, const QStringList &items, bool editable, int width, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setEditable(editable);
    box->setFixedSize(width, 30);
    look::setRole(box, look::Role::Field);
    return box;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(look::screenFont(14));
    return label;
}

} // namespace

TPre_mfrm::TPre_mfrm(PrescriptionOrders &orders, int tag, QWidget *parent)
    : OrderForm(parent)
    , m_orders(orders)
    , m_tag(tag)
{
    setObjectName(tag == 2 ? QStringLiteral("Pre_mfrm2") : QStringLiteral("Pre_mfrm1"));
    look::setRole(this, look::Role::WorkArea);

    // Created before the row area, which receives it as an argument. `pad()` can be used here
    // because `m_orders` and `m_tag` are set in the initialiser list.
    pnlSearch = new OrderSearchPanel(pad(), QStringLiteral("lstHerb"), QSize(251, 240), this);
    pnlSearch->setClosesWhenEmptied(true);
    sbHerb = new OrderRowArea(QStringLiteral("sbHerb"), pad(), pnlSearch,
                              {QStringLiteral("herb"), tag, PrescriptionPad::DoseDigits, QStringLiteral("输入中药名"), QStringLiteral("剂量")}, this);

    lblWarn = new QLabel(this);
    lblWarn->setObjectName(QStringLiteral("lblWarn"));
    look::setRole(lblWarn, look::Role::Alert);
    lblWarn->setWordWrap(true);
    lblWarn->setContentsMargins(10, 0, 10, 0);
    lblWarn->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(sbHerb, 1);
    layout->addWidget(lblWarn);
    layout->addWidget(buildBar());

    // After a pick the focus goes to a free row, so the next herb can be entered straight away.
    connect(pnlSearch, &OrderSearchPanel::picked, sbHerb, &OrderRowArea::focusFreeRow);

    connect(&pad(), &PrescriptionPad::changed, this, &TPre_mfrm::render);
    connect(&m_orders, &PrescriptionOrders::warningsChanged, this, &TPre_mfrm::renderWarnings);
    // Both are called once by hand, since the signals report later changes but not the state the
    // pad already has.
    render();
    renderWarnings();
}

// Looked up by tag on each call; the form holds no reference of its own to the pad.
PrescriptionPad &TPre_mfrm::pad() const { return m_orders.pad(m_tag); }

QWidget *TPre_mfrm::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlBar"));
    look::setRole(bar, look::Role::WorkArea);
    edtFee = new QLineEdit(QStringLiteral("0"), bar);
    edtFee->setObjectName(QStringLiteral("edtFee"));
    // Only displays the amount; `render()` overwrites it from the pad.
    edtFee->setReadOnly(true);
    edtFee->setFixedSize(70, 30);
    look::setRole(edtFee, look::Role::Field);
    QStringList days;
    for (int d = 0; d <= 15; ++d)
        days << QString::number(d);
    cbbDay = usageBox(QStringLiteral("cbbDay"), days, false, 60, bar);
    cbbUseway = usageBox(QStringLiteral("cbbUseway"), {QStringLiteral("口服"), QStringLiteral("外用")}, false, 70, bar);
    cbbFQ = usageBox(QStringLiteral("cbbFQ"), {QStringLiteral("每日1剂，水煎400ml，分2次服"), QStringLiteral("每日1剂，水煎400ml，少量多次服")}, true, 250, bar);
    cbbRemark = usageBox(QStringLiteral("cbbRemark"), {QStringLiteral("餐前"), QStringLiteral("餐后"), QStringLiteral("不限"), QStringLiteral("睡前")}, true, 70, bar);
    cbbDecoctionRoom = usageBox(QStringLiteral("cbbDecoctionRoom"),
                                {QStringLiteral("不代煎"), QStringLiteral("代煎汤剂"), QStringLiteral("代煎颗粒剂"), QStringLiteral("代煎膏剂")}, false, 100, bar);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 0, 10, 4);
    layout->setSpacing(8);
    layout->addWidget(caption(QStringLiteral("金额"), bar));
    layout->addWidget(edtFee);
    layout->addWidget(caption(QStringLiteral("剂数"), bar));
    layout->addWidget(cbbDay);
    layout->addWidget(caption(QStringLiteral("用法"), bar));
    layout->addWidget(cbbUseway);
    layout->addWidget(cbbFQ);
    layout->addWidget(cbbRemark);
    layout->addWidget(cbbDecoctionRoom);
    layout->addStretch(1);
    // Connected after the items were added, so filling the lists doesn't call `editUsage()`.
    for (QComboBox *box : {cbbDay, cbbUseway, cbbFQ, cbbRemark, cbbDecoctionRoom})
        connect(box, &QComboBox::currentTextChanged, this, &TPre_mfrm::editUsage);
    return bar;
}

// The usage texts go into the piece; text that would break it is cleaned at once.
void TPre_mfrm::editUsage()
{
    // Only these two boxes accept free text; the other three can hold nothing but their listed
    // items.
    for (QComboBox *box : {cbbFQ, cbbRemark}) {
        const QString clean = content::cleaned(box->currentText());
        if (clean != box->currentText()) {
            // Setting the text emits `currentTextChanged` and so enters this method again with the
            // cleaned text. That inner call is the one that stores the usage, which is why this
            // one just shows the message and returns.
            box->setCurrentText(clean);
            ShowMessage(content::cleanedMessage());
            return;
        }
    }
    // The order of the texts must match the fields read in `render()`: days, usage, frequency,
    // timing, decoction.
    pad().setUsage({cbbDay->currentText(), cbbUseway->currentText(), cbbFQ->currentText(), cbbRemark->currentText(),
                    cbbDecoctionRoom->currentText()});
}

QString TPre_mfrm::tabCaption() const
{
    const QString caption = pad().weightCaption();
    if (!m_orders.secondPadShown())
        return caption;
    // Drops the first two characters, so the pad's caption has to begin with a two-character name.
    // With tag 1, "处方" followed by a weight becomes "方剂甲" followed by the same weight.
    return (m_tag == 2 ? QStringLiteral("方剂乙") : QStringLiteral("方剂甲")) + caption.mid(2);
}

void TPre_mfrm::render()
{
    const PrescriptionPad &p = pad();
    const content::Usage &u = p.usage();
    const std::pair<QComboBox *, QString> boxes[]{{cbbDay, u.days}, {cbbUseway, u.useway}, {cbbFQ, u.frequency}, {cbbRemark, u.timing},
                                                  {cbbDecoctionRoom, u.decoction}};
    for (const auto &[box, text] : boxes) {
        // Setting an equal text would move the cursor in an editable box while the user types,
        // since each edit can come back here through `changed`. The blocker keeps a half-updated
        // set of boxes from being written to the pad.
        if (box->currentText() != text) {
            QSignalBlocker blocker(box);
            box->setCurrentText(text);
        }
    }
    edtFee->setText(QString::number(p.amountYuan()));
    // Emitted on each redraw, whether or not the caption differs from the last one.
    Q_EMIT tabCaptionChanged(tabCaption());
}

// Blocking and warning lines under the rows, their rows outlined; a toxic herb
// within its maximum and a caution for a woman of child-bearing age are marks on the row.
void TPre_mfrm::renderWarnings()
{
    QStringList lines;
    QSet<int> alerted;
    // Holds one mark per row: if two Info warnings name the same row, the later one replaces the
    // earlier.
    QHash<int, std::pair<QString, QString>> marks;
    const QList<SafetyWarning> warnings = m_orders.warningsOf(m_tag);
    for (const SafetyWarning &w : warnings) {
        for (const auto &[order, row] : w.rows) {
            // A warning may also name rows of the other pad. Those are skipped, as the same row
            // number here belongs to a different herb, but the warning's text is still listed
            // below.
            if (order != m_tag)
                continue;
            // Info warnings become a mark with their text and add no line. Any kind other than
            // pregnancy gets "毒".
            if (w.level == SafetyWarning::Level::Info)
                marks.insert(row, {w.kind == SafetyWarning::Kind::Pregnancy ? QStringLiteral("孕") : QStringLiteral("毒"), w.text});
            else
                alerted.insert(row);
        }
        if (w.level != SafetyWarning::Level::Info)
            lines << (w.level == SafetyWarning::Level::Block ? QStringLiteral("⚠ ") : QStringLiteral("· ")) + w.text;
    }
    // Visits all rows, not just those named, so old outlines and marks disappear: a row without an
    // entry gets `false` and an empty pair. A row can carry both an outline and a mark.
    for (int i = 0; i < PrescriptionPad::RowCount; ++i) {
        sbHerb->row(i)->setAlert(alerted.contains(i));
        const auto mark = marks.value(i);
        sbHerb->row(i)->setMark(mark.first, mark.second);
    }
    lblWarn->setText(lines.join(u'\n'));
    lblWarn->setVisible(!lines.isEmpty());
    // A single blocking warning is enough to switch the whole label to its highlighted look.
    look::setCurrent(lblWarn, std::any_of(warnings.begin(), warnings.end(),
                                          [](const SafetyWarning &w) { return w.level == SafetyWarning::Level::Block; }));
}
