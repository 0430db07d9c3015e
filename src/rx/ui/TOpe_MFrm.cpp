#include "rx/ui/TOpe_MFrm.h"

#include "catalogue/HerbPriceCatalogue.h"
#include "data/AppSettings.h"
#include "rx/PrescriptionOrders.h"
#include "rx/TherapyOrder.h"
#include "rx/ui/OrderBar.h"
#include "rx/ui/OrderRowArea.h"
#include "rx/ui/OrderSearchPanel.h"
#include "rx/ui/THerbModFra.h"
#include "session/ClinicSession.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString TabHint = QStringLiteral("理疗/针灸");

} // namespace

TOpe_MFrm::TOpe_MFrm(ClinicSession &session, PrescriptionOrders &orders, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_orders(orders)
{
    setObjectName(QStringLiteral("Ope_MFrm"));
    look::setRole(this, look::Role::WorkArea);

    sbOpe = new OrderRowArea(QStringLiteral("sbOpe"), [this] { order().clear(); }, this);
    pnlSearch = new OrderSearchPanel(QStringLiteral("lstOpe"), QSize(400, 200), this);
    buildRows();

    pnlUseway = new QWidget(this);
    pnlUseway->setObjectName(QStringLiteral("pnlUseway"));
    look::setRole(pnlUseway, look::Role::WorkArea);
    auto *title = new QLabel(QStringLiteral("针灸操作方法"), pnlUseway);
    title->setFont(look::screenFont(14, true));
    mmoUseway = new QPlainTextEdit(pnlUseway);
    mmoUseway->setObjectName(QStringLiteral("mmoUseway"));
    look::setRole(mmoUseway, look::Role::Field);
    mmoUseway->setFixedHeight(48);
    auto *uwLayout = new QHBoxLayout(pnlUseway);
    uwLayout->setContentsMargins(10, 0, 10, 0);
    uwLayout->addWidget(title);
    uwLayout->addWidget(mmoUseway, 1);
    pnlUseway->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(sbOpe, 1);
    layout->addWidget(pnlUseway);
    layout->addWidget(buildBar());

    order().setSameCounts(m_session.settings().chk() == u"1");
    chk1->setChecked(order().sameCounts());

    connect(pnlSearch, &OrderSearchPanel::searched, this, &TOpe_MFrm::search);
    connect(pnlSearch, &OrderSearchPanel::picked, this, &TOpe_MFrm::pick);
    connect(mmoUseway, &QPlainTextEdit::textChanged, this, &TOpe_MFrm::editMethod);
    connect(&order(), &TherapyOrder::changed, this, &TOpe_MFrm::render);
    render();
}

TherapyOrder &TOpe_MFrm::order() const { return m_orders.therapy(); }

void TOpe_MFrm::buildRows()
{
    for (int i = 0; i < TherapyOrder::RowCount; ++i) {
        THerbModFra *row = sbOpe->addRow(QStringLiteral("AcuMod%1").arg(i + 1), pnlSearch,
                                         [this](int index, const QString &text) { openSearch(index, text); });
        row->setOrderTag(4);
        row->setUnit(QStringLiteral("次"));
        row->setDoseDecimals(0);
        row->setHints(i == 0 ? QStringLiteral("穴位名") : QString(), i == 0 ? QStringLiteral("次数") : QString());
        connect(row, &THerbModFra::deleteClicked, this, [this, i] { order().removeRow(i); });
        connect(row, &THerbModFra::doseEdited, this, [this, i](const QString &count) { order().setCount(i, count); });
        arrAcu << row;
    }
}

QWidget *TOpe_MFrm::buildBar()
{
    chk1 = new QCheckBox(QStringLiteral("针灸时各穴位数量相同"));
    chk1->setObjectName(QStringLiteral("chk1"));
    auto *bar = new OrderBar(chk1, QMargins(10, 0, 10, 4), this);
    lblPrice = bar->price();
    connect(chk1, &QCheckBox::toggled, this, [this](bool checked) {
        order().setSameCounts(checked);
        m_session.settings().setChk(checked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    return bar;
}

QString TOpe_MFrm::tabCaption() const
{
    return QStringLiteral("%1(%2项)").arg(TabHint).arg(order().itemCount());
}

void TOpe_MFrm::render()
{
    const TherapyOrder &o = order();
    for (int i = 0; i < TherapyOrder::RowCount; ++i) {
        const TherapyRow &r = o.row(i);
        THerbModFra *row = arrAcu[i];
        row->setHerbId(r.id);
        row->setPrice(r.price);
        if (row->name() != r.name)
            row->setName(r.name);
        if (row->dose() != r.count)
            row->setDose(r.count);
        row->setAlert(r.holdsItem() && !TherapyOrder::isCount(r.count));
        row->setVisible(i < o.shownRows() || r.holdsItem());
    }
    if (mmoUseway->toPlainText() != o.method()) {
        QSignalBlocker blocker(mmoUseway);
        mmoUseway->setPlainText(o.method());
    }
    pnlUseway->setVisible(!o.method().isEmpty());
    lblPrice->setText(QString::number(o.amountYuan()));
    Q_EMIT tabCaptionChanged(tabCaption());
}

void TOpe_MFrm::editMethod()
{
    const QString text = mmoUseway->toPlainText();
    const QString clean = content::cleaned(text);
    if (clean != text) {
        {
            QSignalBlocker blocker(mmoUseway);
            mmoUseway->setPlainText(clean);
            mmoUseway->moveCursor(QTextCursor::End);
        }
        ShowMessage(content::cleanedMessage());
    }
    order().setMethod(clean);
}

void TOpe_MFrm::openSearch(int row, const QString &text)
{
    m_remembered = order().row(row).holdsItem() ? row : -1;
    THerbModFra *frame = arrAcu[row];
    pnlSearch->open(frame->mapTo(this, QPoint(0, frame->height())), text);
}

void TOpe_MFrm::search(const QString &text)
{
    m_entries = order().search(text.trimmed().toUpper());
    QStringList captions;
    for (const CatalogueItem *item : m_entries)
        captions << item->name;
    pnlSearch->setEntries(captions, {});
}

// A typed-over item is replaced at the pick itself, so that it is never charged with the new one.
void TOpe_MFrm::pick(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    if (!order().pick(*m_entries[index], m_remembered))
        return; // held already: the search stays open
    m_remembered = -1;
    pnlSearch->close();
}
