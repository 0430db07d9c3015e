/*
 * Owns the four order forms and connects them with the visit: stored pieces are handed to the
 * matching form, and the piece text, fee and first blocking message are gathered back from them.
 * Changes of a pad, the patient or the prices lead to recheck(), which checks the herbs of the
 * shown pads together and keeps the result. The warnings per pad and the question before saving
 * are read from that kept result, so they are as recent as the last recheck().
 */
#include "rx/PrescriptionOrders.h"

#include "rx/TreatmentKnowledge.h"
#include "session/ClinicSession.h"

PrescriptionOrders::PrescriptionOrders(ClinicSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_first(1, session.prices(), session.knowledge().aliases())
    , m_second(2, session.prices(), session.knowledge().aliases())
    , m_therapy(session.prices(), session.knowledge().aliases())
    , m_patent(session.prices())
    , m_checker(session.herbRules(), session.prices(), session.knowledge().aliases())
{
    // The source runs when a formula is picked and reads its herbs through the session then. The
    // session is captured by reference and has to outlive the pads.
    for (PrescriptionPad *pad : {&m_first, &m_second})
        pad->setFormulaSource([&session](const QString &formulaId) {
            return treatments::GetPre(session.db(), session.sqlLiteTag(), session.cipher(), formulaId);
        });
    connect(&m_first, &PrescriptionPad::changed, this, &PrescriptionOrders::recheck);
    connect(&m_second, &PrescriptionPad::changed, this, &PrescriptionOrders::recheck);
    connect(&session, &ClinicSession::patientChanged, this, &PrescriptionOrders::recheck);
    connect(&session, &ClinicSession::pricesChanged, this, &PrescriptionOrders::recheck);
}

PrescriptionOrders::~PrescriptionOrders() = default;

void PrescriptionOrders::setFindingSource(std::function<QSet<QString>()> findings)
{
    // The function is kept and called on every check, so it must stay callable as long as this
    // object. Without one, the check runs with no findings.
    m_findings = std::move(findings);
    recheck();
}

void PrescriptionOrders::showSecondPad()
{
    if (m_secondShown)
        return;
    // The flag is set before the signal and the recheck because herbsOfPads() reads it; otherwise
    // the second pad's herbs would be missed.
    m_secondShown = true;
    Q_EMIT secondPadShownChanged(true);
    recheck();
}

QList<RxHerb> PrescriptionOrders::herbsOfPads() const
{
    QList<RxHerb> herbs;
    for (const PrescriptionPad *pad : {&m_first, &m_second}) {
        if (pad == &m_second && !m_secondShown)
            continue;
        for (int i = 0; i < PrescriptionPad::RowCount; ++i) {
            const PadRow &r = pad->row(i);
            // A herb takes part as soon as it has an id, even before its dose is typed. The pad's
            // tag and the row go along so that a warning can be traced back to its rows.
            if (!r.herbId.isEmpty())
                herbs.append({r.herbId, r.name, r.dose, r.unit, pad->tag(), i});
        }
    }
    return herbs;
}

QList<SafetyWarning> PrescriptionOrders::check(const QList<RxHerb> &herbs) const
{
    // Patient and findings are read afresh on each call and nothing is stored, so herbs still in
    // an editor can be checked without touching the pads' warnings.
    const CurrentPatient &patient = m_session.patient();
    return m_checker.check(herbs, {m_findings ? m_findings() : QSet<QString>(), patient.gender, patient.age});
}

void PrescriptionOrders::recheck()
{
    QList<SafetyWarning> warnings = check(herbsOfPads());
    // Listeners hear only of a real difference, not of each edit that leaves the warnings as they
    // were.
    if (warnings == m_warnings)
        return;
    m_warnings = std::move(warnings);
    Q_EMIT warningsChanged();
}

QList<SafetyWarning> PrescriptionOrders::warningsOf(int tag) const
{
    QList<SafetyWarning> out;
    for (const SafetyWarning &w : m_warnings) {
        // A warning that spans both pads, with rows (1, 0) and (2, 3) for instance, is returned
        // for tag 1 and for tag 2.
        if (std::any_of(w.rows.begin(), w.rows.end(), [tag](const auto &r) { return r.first == tag; }))
            out.append(w);
    }
    return out;
}

void PrescriptionOrders::clearOrders()
{
    // The second pad is emptied but stays shown if it was.
    m_first.clear();
    m_second.clear();
    m_therapy.clear();
    m_patent.clear();
}

// A piece of a stored visit; its warnings are shown on the pads, never in a box.
void PrescriptionOrders::loadOrder(const QString &piece)
{
    // The first character decides: a piece that starts like a pad's but cannot be read is dropped
    // and not tried as therapy.
    if (piece.startsWith(u'1') || piece.startsWith(u'2')) {
        const std::optional<content::HerbPiece> herbs = content::readHerbs(piece);
        if (!herbs)
            return;
        // The pad is shown before it is filled, since a hidden second pad is left out of the
        // check, the fee and content().
        if (herbs->tag == u'2')
            showSecondPad();
        pad(herbs->tag == u'2' ? 2 : 1).load(*herbs);
    } else if (const std::optional<content::TherapyPiece> therapy = content::readTherapy(piece)) {
        m_therapy.load(*therapy);
    }
}

void PrescriptionOrders::loadStoredOrders(const StoredPatentOrder &stored)
{
    m_patent.load(stored.orderNumber, stored.rows);
}

QString PrescriptionOrders::blockingMessage() const
{
    for (const QString &message : {m_first.blockingMessage(), m_secondShown ? m_second.blockingMessage() : QString(),
                                   m_patent.blockingMessage(), m_therapy.blockingMessage()}) {
        if (!message.isEmpty())
            return message;
    }
    return {};
}

QString PrescriptionOrders::content() const
{
    // The patent medicines are not part of this text; they are handed over separately by
    // patentMedicineOrder().
    return content::joinVisit(m_first.piece(), m_secondShown ? m_second.piece() : QString(), m_therapy.piece());
}

// Each order's amount in whole yuan as its form shows it, added up.
Money PrescriptionOrders::fee() const
{
    // Each form is brought to whole yuan before adding, so the fee matches the figures on the
    // forms but can differ from a rounding of the exact total.
    qint64 yuan = m_first.amountYuan() + m_patent.amountYuan() + m_therapy.amountYuan();
    if (m_secondShown)
        yuan += m_second.amountYuan();
    return Money::fromYuan(yuan);
}

QList<PatentMedicineRow> PrescriptionOrders::patentMedicineOrder() const
{
    return m_patent.medicines();
}

QString PrescriptionOrders::safetyQuestion() const
{
    QStringList blocking;
    for (const SafetyWarning &w : m_warnings) {
        // Lower levels raise no question, and an empty result means that there is nothing to
        // confirm.
        if (w.level == SafetyWarning::Level::Block)
            blocking << w.text;
    }
    if (blocking.isEmpty())
        return {};
    return blocking.join(u'\n') + QStringLiteral("\n\n确定仍按此处方保存吗？");
}
