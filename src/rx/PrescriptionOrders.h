#pragma once

#include "rx/PatentMedicineOrder.h"
#include "rx/PrescriptionPad.h"
#include "rx/SafetyChecker.h"
#include "rx/TherapyOrder.h"
#include "session/OrderForms.h"

#include <QObject>
#include <QSet>

#include <functional>

class ClinicSession;

// The order forms of a consultation behind their widgets: the two herbal
// prescription pads, the patent-medicine order and the acupuncture and therapy
// order. It is what the rest
// of the workstation sees of them (OrderForms), and it runs the safety check of
// both pads together after every change of a pad, of the findings or of the
// patient, whatever put the herbs there.
class PrescriptionOrders : public QObject, public OrderForms
{
    Q_OBJECT
public:
    explicit PrescriptionOrders(ClinicSession &session, QObject *parent = nullptr);
    ~PrescriptionOrders() override;

    PrescriptionPad &pad(int tag) { return tag == 2 ? m_second : m_first; }
    const PrescriptionPad &pad(int tag) const { return tag == 2 ? m_second : m_first; }
    TherapyOrder &therapy() { return m_therapy; }
    const TherapyOrder &therapy() const { return m_therapy; }
    PatentMedicineOrder &patent() { return m_patent; }
    const PatentMedicineOrder &patent() const { return m_patent; }

    // The ids of the consultation's entered findings; call recheck() when they change.
    void setFindingSource(std::function<QSet<QString>()> findings);

    // The second pad takes part (in saving and in the check) once its tab is shown.
    bool secondPadShown() const { return m_secondShown; }
    void showSecondPad();

    // The warnings of the last check, and those that concern a pad's rows.
    const QList<SafetyWarning> &warnings() const { return m_warnings; }
    QList<SafetyWarning> warningsOf(int tag) const;
    void recheck();
    // The same check of other herbs (the formula editor's, before they reach the pads).
    QList<SafetyWarning> check(const QList<RxHerb> &herbs) const;

    // OrderForms.
    void clearOrders() override;
    void loadOrder(const QString &piece) override;
    void loadStoredOrders(const StoredPatentOrder &stored) override;
    QString blockingMessage() const override;
    QString content() const override;
    Money fee() const override;
    QList<PatentMedicineRow> patentMedicineOrder() const override;
    QString safetyQuestion() const override;

Q_SIGNALS:
    void warningsChanged();
    void secondPadShownChanged(bool shown);

private:
    QList<RxHerb> herbsOfPads() const;

    ClinicSession &m_session;
    PrescriptionPad m_first;
    PrescriptionPad m_second;
    TherapyOrder m_therapy;
    PatentMedicineOrder m_patent;
    SafetyChecker m_checker;
    std::function<QSet<QString>()> m_findings;
    QList<SafetyWarning> m_warnings;
    bool m_secondShown = false;
};
