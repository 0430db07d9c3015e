#pragma once

#include "print/PrintDocument.h"

#include <QPointer>

#include <functional>

class ClinicSession;
class PrescriptionOrders;
class QWidget;
class TPrintRPFrm;

// The print button of the prescription bar: the prescription (herbal pads and
// patent medicines) or the treatment order of the consultation, with the
// clinic, the open visit, the patient as the panel shows them and the
// consultation's diagnosis, in the print preview.
class OrderPrinting
{
public:
    enum class Document { Prescription, TherapyOrder };

    OrderPrinting(ClinicSession &session, PrescriptionOrders &orders, std::function<QString()> diagnosis, QWidget *owner);
    ~OrderPrinting();

    // What the page names above its items, as of now.
    PrintHeader header() const;
    PrintDocument document(Document which) const;
    // Shows the document in the preview, created on first use.
    TPrintRPFrm &preview(Document which);

private:
    ClinicSession &m_session;
    PrescriptionOrders &m_orders;
    std::function<QString()> m_diagnosis;
    QWidget *m_owner;
    QPointer<TPrintRPFrm> m_preview;
};
