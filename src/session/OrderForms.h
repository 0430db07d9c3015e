#pragma once

#include "catalogue/Money.h"
#include "catalogue/PatentMedicineRow.h"

#include <QList>
#include <QString>

// The order forms of the prescription bar (the two herbal prescription pads,
// the patent-medicine order and the acupuncture and therapy order) as the rest
// of the workstation sees them: the consultation clears them and loads a stored
// visit into them, the saving of a visit takes their content and amount.
class OrderForms
{
public:
    virtual ~OrderForms() = default;

    // ClearItem: empties the pads and orders.
    virtual void clearOrders() = 0;
    // One content piece of a stored visit; its first character is the order tag
    // ("1", "2" herbal prescriptions, "3" patent medicines, "4" therapy).
    virtual void loadOrder(const QString &piece) = 0;
    // The order a stored visit keeps beside its content string (the patent
    // medicines), loaded after its pieces.
    virtual void loadStoredOrders(const StoredPatentOrder &) {}
    // ChkDosage of every order: empty, or the message that keeps the visit from being saved.
    virtual QString blockingMessage() const = 0;
    // prContent: the pieces of tags "1", "2" and "4" joined by "&" (empty pieces for orders without items).
    virtual QString content() const = 0;
    // The amount of the orders, computed from their rows.
    virtual Money fee() const = 0;
    // The medicines of the patent-medicine order, stored with the visit in the
    // transaction of the save. Forms without a patent-medicine order have none.
    virtual QList<PatentMedicineRow> patentMedicineOrder() const { return {}; }
    // The blocking safety warnings of the herbs (incompatible pairs, a toxic
    // herb above its maximum) as one question the user confirms before the
    // visit is saved; empty when there are none.
    virtual QString safetyQuestion() const { return {}; }
};

// No order forms yet: nothing to clear, load or save.
class NoOrderForms : public OrderForms
{
public:
    void clearOrders() override {}
    void loadOrder(const QString &) override {}
    QString blockingMessage() const override { return {}; }
    QString content() const override { return QStringLiteral("&&"); }
    Money fee() const override { return {}; }
};
