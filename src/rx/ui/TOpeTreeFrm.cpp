/*
 * Loads a tree of therapy schemes from the database and applies a double-clicked one to the
 * therapy order. showEvent() schedules loadTree(), which builds the items from the parsed nodes
 * and stores on each whether it is a scheme. addScheme() relies on that mark, then looks the
 * scheme up by the item's text and passes the result to the order.
 */
#include "rx/ui/TOpeTreeFrm.h"

#include "rx/TreatmentKnowledge.h"
#include "session/ClinicSession.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The data role under which loadTree() stores the scheme flag and addScheme() reads it.
constexpr int SchemeRole = Qt::UserRole + 1;

} // namespace

TOpeTreeFrm::TOpeTreeFrm(ClinicSession &session, TherapyOrder &order, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_order(order)
{
    setObjectName(QStringLiteral("TOpeTreeFrm"));
    look::setRole(this, look::Role::WorkArea);
    auto *title = new QLabel(QStringLiteral("针灸方案"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    look::setRole(title, look::Role::Panel);
    title->setFont(look::screenFont(16, true));
    title->setFixedHeight(40);
    title->setIndent(15);
    tvOpe = new QTreeWidget(this);
    tvOpe->setObjectName(QStringLiteral("tvOpe"));
    tvOpe->setHeaderHidden(true);
    look::setRole(tvOpe, look::Role::WorkArea);
    auto *hint = new QLabel(QStringLiteral("提示：双击添加方案到理疗/针灸模块"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setIndent(10);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 5);
    layout->addWidget(title);
    layout->addWidget(tvOpe, 1);
    layout->addWidget(hint);
    connect(tvOpe, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { addScheme(item); });
}

void TOpeTreeFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    tvOpe->clearSelection();
    // The short delay lets the widget appear before the database is read. m_loaded is set after a
    // successful read, so a failed one is tried again the next time the tree is shown.
    if (!m_loaded)
        QTimer::singleShot(100, this, &TOpeTreeFrm::loadTree);
}

bool TOpeTreeFrm::loadTree()
{
    const std::optional<QString> text = treatments::loadTree(m_session.db(), m_session.sqlLiteTag());
    if (!text)
        return false;
    m_loaded = true;
    // Emptying the tree first keeps a repeated load from doubling the nodes; after a failed read
    // the old content stays.
    tvOpe->clear();
    QList<QTreeWidgetItem *> parents;
    for (const treatments::TreeNode &node : treatments::parseTree(*text)) {
        // The list holds the path from the root to the latest item, and cutting it to the node's
        // depth leaves the node's parent last. For depths 0, 1, 1 the third node finds two items,
        // cuts to one and becomes a sibling of the second. The minimum keeps the list from growing
        // with null items when a depth skips a level; such a node goes under the latest item.
        parents.resize(std::min<qsizetype>(parents.size(), node.depth));
        auto *item = parents.isEmpty() ? new QTreeWidgetItem(tvOpe) : new QTreeWidgetItem(parents.last());
        item->setText(0, node.text);
        item->setData(0, SchemeRole, node.scheme);
        parents.append(item);
    }
    tvOpe->expandAll();
    return true;
}

// The scheme is looked up before the order changes: a failed lookup leaves it as
// it was. The scheme is a treatment, never entered among the findings.
void TOpeTreeFrm::addScheme(QTreeWidgetItem *item)
{
    if (m_session.patient().PatId == 0) {
        ShowMessage(QStringLiteral("未选择客户"));
        return;
    }
    // Headings carry no scheme flag, so a double click on one just folds or unfolds it.
    if (!item || !item->data(0, SchemeRole).toBool())
        return;
    const std::optional<TherapyScheme> scheme =
        treatments::findScheme(m_session.db(), m_session.sqlLiteTag(), m_session.cipher(), item->text(0));
    // A failed query and an unknown scheme end in the same message, as both come back without a
    // value.
    if (!scheme) {
        ShowMessage(QStringLiteral("查询数据出错或暂时缺少数据"));
        return;
    }
    m_order.applyScheme(*scheme);
}
