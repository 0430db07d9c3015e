/*
 * Runs the safety check of a prescription given as text, using the price list, synonyms and rules
 * of an installation. runRx loads these three sets, turns the typed names into RxHerb and
 * PatientFacts values with herbNamed and findingNamed, and hands them to SafetyChecker. The first
 * unknown name or unreadable dose ends the command, so a check never runs on part of the list.
 * Warnings do not change the exit code: a script must read the output to learn of them.
 */
#include "Cli.h"
#include "Commands.h"
#include "Installation.h"

#include "catalogue/HerbPriceCatalogue.h"
#include "catalogue/HerbRules.h"
#include "engine/AliasList.h"
#include "rx/SafetyChecker.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString RxName = QStringLiteral("rx");

// A herb by standard name or synonym: the clinic's herb of that name, else the
// knowledge's herb of that name with the clinic's entry of its id.
const CatalogueItem *herbNamed(const QString &name, const HerbPriceCatalogue &catalogue, const AliasList &aliases)
{
    // The price list is searched before the synonyms, so an item's own name wins over an equal
    // alias. The pointer handed back is not the caller's to delete and is good only while the
    // catalogue stays alive and unchanged.
    for (const CatalogueItem &item : catalogue.items()) {
        if (item.classId == u"1" && item.name == name)
            return &item;
    }
    // The first alias of this type with the name decides. If the catalogue has no entry for its
    // id, the caller gets null and reports the herb as unknown.
    for (const TAliease &alias : aliases.items()) {
        if (alias.types == u"5" && alias.name == name)
            return catalogue.herb(alias.id);
    }
    return nullptr;
}

// Compares names exactly, so the caller trims them first. An empty id means that no finding has
// the name, and runRx takes it as an error.
QString findingNamed(const QString &name, const AliasList &aliases)
{
    for (const TAliease &alias : aliases.items()) {
        if (alias.types == u"1" && alias.name == name)
            return alias.id;
    }
    return {};
}

QJsonObject warningJson(const SafetyWarning &w)
{
    return {{QStringLiteral("kind"), SafetyWarning::kindText(w.kind)},
            {QStringLiteral("level"), SafetyWarning::levelText(w.level)},
            {QStringLiteral("herbs"), QJsonArray::fromStringList(w.herbs)},
            {QStringLiteral("text"), w.text}};
}

} // namespace

int runRx(const QStringList &args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("check: the safety check of a prescription"));
    p.addOption({QStringLiteral("settings"), QStringLiteral("The installation's settings file (db/set.ini beside the programs by default)."),
                 QStringLiteral("file"), AppPaths::ofApplication().settingsFile()});
    p.addOption({QStringLiteral("shop"), QStringLiteral("The clinic whose price list is read."), QStringLiteral("id"), QStringLiteral("1")});
    p.addOption({QStringLiteral("herbs"), QStringLiteral("The herbs as NAME[:DOSE],... (standard names or synonyms; the usual dose when none is given)."),
                 QStringLiteral("list")});
    p.addOption({QStringLiteral("findings"), QStringLiteral("The entered findings as NAME,... (standard names or synonyms)."), QStringLiteral("list")});
    p.addOption({QStringLiteral("gender"), QStringLiteral("The patient's gender: 男 or 女."), QStringLiteral("text")});
    p.addOption({QStringLiteral("age"), QStringLiteral("The patient's age."), QStringLiteral("years")});
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the warnings as JSON.")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Runs the workstation's safety check of herbs on the installation's price list and knowledge."), &code))
        return code;
    // Comparing the whole list refuses a missing action, a different one and extra words after
    // "check" in one test.
    if (p.positionalArguments() != QStringList{QStringLiteral("check")})
        return cli::fail(RxName, QStringLiteral("say check"));
    if (!p.isSet(QStringLiteral("herbs")))
        return cli::fail(RxName, QStringLiteral("name the herbs (--herbs NAME[:DOSE],...)"));
    const QString gender = p.value(QStringLiteral("gender"));
    // The gender may be left out; it then reaches the checker as empty text.
    if (!gender.isEmpty() && gender != u"男" && gender != u"女")
        return cli::fail(RxName, QStringLiteral("--gender is 男 or 女, not '%1'").arg(gender));
    const QString settingsFile = p.value(QStringLiteral("settings"));
    // Tested before the Installation is built on this path, so that a mistyped file name gets a
    // message of its own.
    if (!QFileInfo(settingsFile).isFile())
        return cli::fail(RxName, QStringLiteral("no settings file %1").arg(settingsFile));

    Installation inst(settingsFile);
    const int sqliteTag = inst.settings.sqlLiteTag();
    AliasList aliases;
    HerbPriceCatalogue catalogue;
    HerbRules rules;
    Result<ResultSet> aliasRows = inst.db.queryLocal(AliasList::loadStatement(), sqliteTag);
    if (!aliasRows)
        return cli::fail(RxName, QStringLiteral("the local knowledge could not be read"));
    // The stored names are enciphered, while the names on the command line are plain. They must be
    // deciphered on loading, or herbNamed and findingNamed would find no match.
    aliases.appendRows(*aliasRows, [&inst](const QString &stored) { return inst.cipher.DeCrypt(stored); });
    if (!rules.load(inst.db, sqliteTag))
        return cli::fail(RxName, QStringLiteral("the herb safety rules could not be read"));
    if (!catalogue.GetHerbPriceList(inst.db, p.value(QStringLiteral("shop")), sqliteTag, inst.cipher))
        return cli::fail(RxName, QStringLiteral("the price list could not be read"));

    QList<RxHerb> herbs;
    // Empty parts are dropped, so a trailing comma does no harm. For 当归:10,甘草 the loop makes two
    // herbs: 当归 with the dose 10, and 甘草 with the dose of its price list entry.
    for (const QString &entry : p.value(QStringLiteral("herbs")).split(u',', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        const CatalogueItem *herb = herbNamed(name, catalogue, aliases);
        if (!herb)
            return cli::fail(RxName, QStringLiteral("unknown herb '%1'").arg(name));
        // A colon alone selects the typed dose, even with nothing after it. The text after the
        // first colon is taken whole, so a second colon becomes part of the dose.
        const QString dose = entry.contains(u':') ? entry.section(u':', 1).trimmed() : herb->dosage;
        // The usual dose from the price list passes through the same test, so an entry whose dose
        // is not a number stops the command too.
        if (!decimal::parse(dose, HerbRules::DoseDigits))
            return cli::fail(RxName, QStringLiteral("the dose of %1 is no number: '%2'").arg(name, dose));
        // Takes id and name from the catalogue entry, so a herb typed by its synonym is checked
        // under the clinic's name. The last value is the list's size before the append: 0 for the
        // first herb, 1 for the second.
        herbs.append({herb->id, herb->name, dose, herb->units.isEmpty() ? QStringLiteral("g") : herb->units, 1, int(herbs.size())});
    }
    PatientFacts patient{{}, gender, p.value(QStringLiteral("age"))};
    for (const QString &name : p.value(QStringLiteral("findings")).split(u',', Qt::SkipEmptyParts)) {
        const QString id = findingNamed(name.trimmed(), aliases);
        if (id.isEmpty())
            return cli::fail(RxName, QStringLiteral("unknown finding '%1'").arg(name.trimmed()));
        patient.findingIds.insert(id);
    }

    const QList<SafetyWarning> warnings = SafetyChecker(rules, catalogue, aliases).check(herbs, patient);
    if (p.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const SafetyWarning &w : warnings)
            list.append(warningJson(w));
        // The list is wrapped in an object and is an empty array when there are no warnings; the
        // text form prints nothing in that case.
        cli::printJson(QJsonDocument(QJsonObject{{QStringLiteral("warnings"), list}}));
        return cli::Ok;
    }
    for (const SafetyWarning &w : warnings)
        cli::print(QStringLiteral("%1\t%2\t%3").arg(SafetyWarning::levelText(w.level), SafetyWarning::kindText(w.kind), w.text));
    return cli::Ok;
}
