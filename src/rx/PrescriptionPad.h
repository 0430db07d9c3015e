#pragma once

#include "catalogue/ContentCodec.h"
#include "catalogue/Money.h"
#include "engine/Knowledge.h"
#include "engine/RuleCodec.h"

#include <QObject>

#include <array>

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
class PrescriptionPad : public QObject
{
    Q_OBJECT
public:
    static constexpr int RowCount = 32;
    static constexpr int InitiallyShown = 12;
    static constexpr int DoseDigits = 3;

    // The catalogue prices and names herbs; the alias list names a herb the
    // clinic no longer sells.
    PrescriptionPad(int tag, const HerbPriceCatalogue &catalogue, const AliasList &aliases, QObject *parent = nullptr);

    int tag() const { return m_tag; }
    const PadRow &row(int index) const { return m_rows[index]; }
    int shownRows() const { return m_shown; }
    const content::Usage &usage() const { return m_usage; }

    // Clear: every row emptied, rows 13 to 32 hidden, the dose count back to "0";
    // the other usage texts stay.
    void clear();
    // SetHerbPre: adds herbs (id, name, dose, unit) in order to the first free
    // rows, priced from the catalogue; a herb the pad holds keeps its dose; a
    // full pad drops the rest. Returns how many were added.
    int addHerbs(const QList<rules::HerbEntry> &herbs);
    // A herb picked from the search: into `replacing` (a row that holds a
    // herb) when given, else into the first free row. The herb's offered dose
    // and catalogue unit and price come with it. False when the pad already
    // holds it in another row, or is full.
    bool pickHerb(const QString &herbId, int replacing = -1);
    // SetHerbRcd: the rows of a stored piece, prices as stored; the names and
    // units from the catalogue, a herb no longer sold named from the knowledge.
    void load(const content::HerbPiece &piece);

    // A dose typed into a row; false (nothing changed) for anything but a
    // number of at most three decimals or an empty text.
    bool setDose(int index, const QString &dose);
    // A name typed over: emptied, the row loses its herb.
    void nameCleared(int index);
    // The delete image: the row is emptied.
    void removeRow(int index);
    void setUsage(const content::Usage &usage);

    // GetHerb: the first row without a herb, shown; -1 when all 32 hold one.
    int freeRow();
    bool holds(const QString &herbId, int except = -1) const;
    int herbCount() const;
    // The weight of the rows in grams and how many there are, for the tab caption.
    QString weightCaption() const;

    // CalaFee: the sum of price × dose over the rows, times the dose count;
    // exact, then rounded to the fen.
    Money amount() const;
    // The amount in whole yuan (halves away from zero), as the pad shows it and the visit stores it.
    qint64 amountYuan() const;

    // ChkDosage: empty, or the message that keeps the visit from being saved.
    QString blockingMessage() const;
    // GetSQL1: the content piece; empty without herbs.
    QString piece() const;
    // The print item: herbs as "name,dose,unit|..." and the usage line.
    TPerFood printItem() const;

    // A positive number of at most three decimals.
    static bool isDose(const QString &text);

Q_SIGNALS:
    void changed();

private:
    // The sum of price (fen) × dose (thousandths) × dose count.
    qint64 exactAmount() const;
    void fill(int index, const QString &herbId, const QString &name, const QString &dose, const QString &unit, Money price);
    void keepOneEmptyRowShown();
    QString nameOf(const QString &herbId) const;

    int m_tag;
    const HerbPriceCatalogue &m_catalogue;
    const AliasList &m_aliases;
    std::array<PadRow, RowCount> m_rows;
    int m_shown = InitiallyShown;
    content::Usage m_usage;
};
