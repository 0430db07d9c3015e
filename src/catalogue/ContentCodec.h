#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The content pieces of a visit (prContent) as the pads and the therapy order
// write them and every workstation reads them:
//   herbal prescription  "1|id,dose,price|...|days,useway,frequency,timing,decoction"
//   therapy order        "4|id,count,price|...|method"
// and the visit string, the pieces of tags 1, 2 and 4 joined by "&". An order
// without items gives an empty piece. Nothing else produces or reads these texts.
namespace content {

struct Item
{
    QString id;
    QString quantity; // a herb's dose or a treatment's count, as typed
    QString price;    // "0.00"
    friend bool operator==(const Item &, const Item &) = default;
};

struct Usage
{
    QString days = QStringLiteral("0");
    QString useway = QStringLiteral("口服");
    QString frequency = QStringLiteral("每日1剂，水煎400ml，分两次服");
    QString timing = QStringLiteral("餐后");
    QString decoction = QStringLiteral("不代煎");
    friend bool operator==(const Usage &, const Usage &) = default;
};

struct HerbPiece
{
    QChar tag = u'1';
    QList<Item> items;
    Usage usage;
    friend bool operator==(const HerbPiece &, const HerbPiece &) = default;
};

struct TherapyPiece
{
    QList<Item> items;
    QString method;
    friend bool operator==(const TherapyPiece &, const TherapyPiece &) = default;
};

inline constexpr QChar TherapyTag = u'4';

QString write(const HerbPiece &piece);
QString write(const TherapyPiece &piece);
// nullopt for a text that is no piece of its kind. Entries of a herb piece that
// do not have three fields are left out, as every workstation reads them.
std::optional<HerbPiece> readHerbs(const QString &piece);
std::optional<TherapyPiece> readTherapy(const QString &piece);

QString joinVisit(const QString &first, const QString &second, const QString &therapy);
// The pieces of a visit string in their order, empty pieces left out.
QStringList visitPieces(const QString &visit);

// The characters that would break a piece or the visit string, or split a
// field for the readers of other workstations: "|", "&", ",", quotes and
// line breaks (and, in a therapy method, every blank).
bool breaksPiece(QChar c);
// The text without those characters.
QString cleaned(const QString &text);
// What the user is told when typed text was cleaned.
QString cleanedMessage();

} // namespace content
