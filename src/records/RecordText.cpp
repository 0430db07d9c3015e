/*
 * Turns a stored visit into readable text: a header with patient and time, then the findings
 * grouped by kind, then the prescriptions. text() joins the two block builders, and each returns
 * an empty string when it has nothing to show, which its caller leaves out together with the
 * caption. Ids are turned into names through the alias list and the herb-name function, and an id
 * without a name is dropped.
 */
#include "records/RecordText.h"

#include "catalogue/ContentCodec.h"
#include "engine/AliasList.h"
#include "engine/Analysis.h"

#include <QStringList>

namespace records {

// The alias list is held by reference and must outlive this object. herbName must hold a function,
// because calling an empty std::function throws.
RecordText::RecordText(const AliasList &aliases, HerbName herbName)
    : m_aliases(aliases)
    , m_herbName(std::move(herbName))
{
}

QString RecordText::text(const StoredRecord &record) const
{
    // The empty last entry becomes the blank line between the header and the blocks.
    QStringList lines{QStringLiteral("姓名：") + record.name, QStringLiteral("电话：") + record.tel,
                      QStringLiteral("就诊时间：") + record.opened.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                      QString()};
    for (const QString &block : {findingsBlock(record.symIds), prescriptionBlock(record.prContent)}) {
        if (!block.isEmpty())
            lines << block;
    }
    return lines.join(u'\n');
}

QString RecordText::findingsBlock(const QString &symIds) const
{
    using analysis::StoredFinding;
    // The blocks in the order the record shows them.
    static const QList<std::pair<StoredFinding::Kind, QString>> blocks{
        {StoredFinding::Symptom, QStringLiteral("【症状】")},
        {StoredFinding::Disease, QStringLiteral("【疾病诊断】")},
        {StoredFinding::Tongue, QStringLiteral("【舌象】")},
        {StoredFinding::Pulse, QStringLiteral("【脉象】")},
        {StoredFinding::Diagnosis, QStringLiteral("【诊断/辩证】")},
    };
    const QList<StoredFinding> findings = analysis::GetSymBySymIds(symIds, m_aliases);
    QStringList out;
    // One pass over the findings per kind regroups them, while names within a block keep their
    // stored order.
    for (const auto &[kind, caption] : blocks) {
        QStringList names;
        for (const StoredFinding &f : findings) {
            if (f.kind == kind && !f.name.isEmpty())
                names << f.name;
        }
        if (!names.isEmpty())
            out << caption + u'\n' + names.join(QStringLiteral("，"));
    }
    return out.join(u'\n');
}

QString RecordText::prescriptionBlock(const QString &prContent) const
{
    // One slot per kind fixes the output order: a "2" piece stored before a "1" piece is still
    // printed after it.
    QString first;
    QString second;
    QString therapy;
    // A later piece of a kind replaces an earlier one.
    for (const QString &piece : content::visitPieces(prContent)) {
        if (piece.startsWith(u'1'))
            first = herbs(piece);
        else if (piece.startsWith(u'2'))
            second = herbs(piece);
        else if (piece.startsWith(content::TherapyTag))
            therapy = points(piece);
    }
    QStringList out;
    for (const QString &herbal : {first, second}) {
        if (!herbal.isEmpty())
            out << QStringLiteral("【方剂】\n") + herbal;
    }
    if (!therapy.isEmpty())
        out << therapy;
    return out.join(u'\n');
}

QString RecordText::herbs(const QString &piece) const
{
    const std::optional<content::HerbPiece> read = content::readHerbs(piece);
    if (!read)
        return {};
    QStringList herbs;
    for (const content::Item &item : read->items) {
        const QString name = m_herbName(item.id);
        if (!name.isEmpty())
            herbs << name + u' ' + item.quantity + u'g';
    }
    // With no herb name known, the usage line is left out as well, since it would stand alone.
    if (herbs.isEmpty())
        return {};
    const content::Usage &u = read->usage;
    // A usage entry too short to read leaves the codec's defaults, which were never stored.
    if (u == content::Usage{})
        return herbs.join(QStringLiteral("，"));
    // With days "7" the line starts "7剂，". An empty part among the other four still leaves its
    // comma.
    const QString usage = u.days + QStringLiteral("剂，")
        + QStringList{u.useway, u.frequency, u.timing, u.decoction}.join(QStringLiteral("，"));
    return herbs.join(QStringLiteral("，")) + u'\n' + usage;
}

QString RecordText::points(const QString &piece) const
{
    const std::optional<content::TherapyPiece> read = content::readTherapy(piece);
    if (!read)
        return {};
    QStringList points;
    for (const content::Item &item : read->items) {
        bool number = false;
        // A failed toInt gives 0, so the flag keeps a damaged id from being looked up as point 0.
        const int id = item.id.toInt(&number);
        const QString name = number ? m_aliases.GetAcuName(id) : QString();
        if (!name.isEmpty())
            points << name + u' ' + item.quantity + u'次';
    }
    // Either part is enough to show the block. Both captions are then printed, even if one has
    // nothing under it.
    if (points.isEmpty() && read->method.isEmpty())
        return {};
    return QStringLiteral("【取穴】\n") + points.join(QStringLiteral("，")) + QStringLiteral("\n【操作方法】\n") + read->method;
}

} // namespace records
