// 针灸方案 — renders `TreatmentKnowledge` into `TherapyOrder`
#pragma once

#include <QWidget>

class ClinicSession;
class QTreeWidget;
class QTreeWidgetItem;
class TherapyOrder;

// The therapy scheme tree "针灸方案", shown beside the therapy order: the tree of
// the local knowledge database (tbltree 'ope'), read shortly after it is first
// shown. A double click on a scheme replaces the order by its acupoints and method.
class TOpeTreeFrm : public QWidget
{
    Q_OBJECT
public:
    TOpeTreeFrm(ClinicSession &session, TherapyOrder &order, QWidget *parent = nullptr);

    // Reads the tree; false when the read failed (already reported by the gateway).
    bool loadTree();
    // tvOpeDblClick on an item of the tree.
    void addScheme(QTreeWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;

private:
    ClinicSession &m_session;
    TherapyOrder &m_order;
    QTreeWidget *tvOpe;
    bool m_loaded = false;
};
