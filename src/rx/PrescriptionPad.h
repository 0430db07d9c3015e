#pragma once

#include "catalogue/ContentCodec.h"
#include "catalogue/Money.h"
#include "engine/Knowledge.h"
#include "engine/RuleCodec.h"
#include "rx/OrderModel.h"

#include <array>
#include <functional>
#include <optional>

class AliasList;
class HerbPriceCatalogue;

// One herb row of a pad.
struct PadRow
{
    QString herbId;
    QString name;
    QString dose; // as typed
    QString unit = QStringLiteral("g");
    Money price;  // per unit

    // A row counts when it has a herb id, a name and a dose.
    bool holdsHerb() const { return !herbId.isEmpty() && !name.trimmed().isEmpty() && !dose.trimmed().isEmpty(); }
};

// A herbal prescription pad without its widgets: 32 herb rows, of which the
// first 12 are shown until more are needed, the usage texts, the amount and the
// content piece of the visit. Every change of a row or the usage ends in
// changed(), after which the amount and the safety check are recomputed.
class PrescriptionPad : public OrderModel
{
    Q_OBJECT
public:
    static constexpr int RowCount = 32;
    static constexpr int InitiallyShown = 12;
    static constexpr int DoseDigits = 3;

    // The herbs of a formula of the local formula table; nothing when it cannot be read.
    using FormulaSource = std::function<std::optional<QList<rules::HerbEntry>>(const QString &formulaId)>;

    // The catalogue prices and names herbs; the alias list names a herb the
    // clinic no longer sells and the formulas the search offers.
    PrescriptionPad(int tag, const HerbPriceCatalogue &catalogue, const AliasList &aliases, QObject *parent = nullptr);

    int tag() const { return m_tag; }
    const PadRow &row(int index) const { return m_rows[index]; }
    const content::Usage &usage() const { return m_usage; }
    void setFormulaSource(FormulaSource source) { m_formulas = std::move(source); }

    // Clear: every row emptied, rows 13 to 32 hidden, the dose count back to "0";
    // the other usage texts stay.
    void clear() override;
    // SetHerbPre: adds herbs (id, name, dose, unit) in order to the first free
    // rows, priced from the catalogue; a herb the pad holds keeps its dose; a
    // full pad drops the rest. Returns how many were added.
    int addHerbs(const QList<rules::HerbEntry> &herbs);
    // A herb picked from the search: into `replacing` when that row holds a
    // herb, else into the first free row. The herb's offered dose and catalogue
    // unit and price come with it. False when the pad already holds it in
    // another row, or is full.
    bool pickHerb(const QString &herbId, int replacing = -1);
    // Herbs (pinyin initials or name) and formulas; nothing for an empty text.
    QList<OrderSearchEntry> search(const QString &text) const override;
    // A herb as pickHerb, a formula's herbs as addHerbs. The search closes
    // either way: a herb the pad holds adds nothing.
    bool pick(const OrderSearchEntry &entry, int row) override;
    // SetHerbRcd: the rows of a stored piece, prices as stored; the names and
    // units from the catalogue, a herb no longer sold named from the knowledge.
    void load(const content::HerbPiece &piece);

    // A dose typed into a row; false (nothing changed) for anything but a
    // number of at most three decimals or an empty text.
    bool setQuantity(int index, const QString &dose) override;
    // The delete image, or the name typed over: the row is emptied.
    bool removeItem(int index) override;
    void setUsage(const content::Usage &usage);

    // The weight of the rows in grams and how many there are, for the tab caption.
    QString weightCaption() const;

    OrderLine line(int index) const override;
    // A row counts when it has a herb id, a name and a dose.
    bool holdsItem(int index) const override { return m_rows[index].holdsHerb(); }
    // CalaFee: the sum of price × dose over the rows, times the dose count;
    // exact, then rounded to the fen.
    Money amount() const override;
    // The amount in whole yuan (halves away from zero) from the exact sum.
    qint64 amountYuan() const override;
    QString blockingMessage() const override;
    // GetSQL1: the content piece; empty without herbs.
    QString piece() const;
    // The print item: herbs as "name,dose,unit|..." and the usage line.
    TPerFood printItem() const override;

    // A positive number of at most three decimals.
    static bool isDose(const QString &text);

private:
    // The sum of price (fen) × dose (thousandths) × dose count.
    qint64 exactAmount() const;
    QString nameOf(const QString &herbId) const;

    int m_tag;
    const HerbPriceCatalogue &m_catalogue;
    const AliasList &m_aliases;
    FormulaSource m_formulas;
    std::array<PadRow, RowCount> m_rows;
    content::Usage m_usage;
};
