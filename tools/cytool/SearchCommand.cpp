/*
 * Looks a typed text up in the local knowledge file and prints the entries that searchAliases
 * returns, in its order. runSearch loads the aliases, builds either a finding or a diagnosis query
 * from the text, and prints the matches as JSON or as lines of id, name and class.
 */
#include "Cli.h"
#include "Commands.h"
#include "KnowledgeFiles.h"

#include "data/AppSettings.h"
#include "data/TextCipher.h"
#include "engine/AliasSearch.h"

#include <QJsonArray>
#include <QJsonObject>

int runSearch(const QStringList &args)
{
    const QString command = QStringLiteral("search");
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("text"), QStringLiteral("Chinese characters or pinyin initials, as typed."));
    p.addOption({QStringLiteral("kind"), QStringLiteral("finding (the finding search, 51 entries) or diagnosis (syndromes and TCM diagnoses, 11 entries)."),
                 QStringLiteral("kind"), QStringLiteral("finding")});
    p.addOption({QStringLiteral("kb"), QStringLiteral("The local knowledge database (cy.db)."), QStringLiteral("file"), QStringLiteral("db/cy.db")});
    p.addOption({QStringLiteral("gender"), QStringLiteral("The patient's gender edit for the finding search: 男, 女 or empty."), QStringLiteral("text")});
    p.addOption({QStringLiteral("key"), QStringLiteral("Key text of the cipher of stored names; the program's default when absent."),
                 QStringLiteral("text"), AppSettings::DefaultCipherKey});
    p.addOption({QStringLiteral("json"), QStringLiteral("Print the entries as JSON.")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Lists what a search box of the consultation offers for a text, in its order."), &code))
        return code;
    // Exactly one argument is taken, so a text with blanks must be quoted in the shell.
    if (p.positionalArguments().size() != 1)
        return cli::fail(command, QStringLiteral("give one search text"));
    const QString kind = p.value(QStringLiteral("kind"));
    if (kind != u"finding" && kind != u"diagnosis")
        return cli::fail(command, QStringLiteral("--kind is finding or diagnosis, not '%1'").arg(kind));

    AliasList aliases;
    QString error;
    // The cipher is a temporary that ends with this condition, so loadAliases must finish all
    // deciphering before it returns.
    if (!knowledgefiles::loadAliases(p.value(QStringLiteral("kb")), TextCipher(p.value(QStringLiteral("key"))), aliases, &error))
        return cli::fail(command, error);
    const QString text = p.positionalArguments().first();
    // Only 女 gives the code 2. 男, an empty value and any other text give 1, without an error. The
    // code goes into the finding query alone; a diagnosis query is built from the text only.
    const QString genderCode = p.value(QStringLiteral("gender")) == u"女" ? QStringLiteral("2") : QStringLiteral("1");
    const AliasQuery query = kind == u"finding" ? AliasQuery::findings(text, genderCode) : AliasQuery::diagnoses(text);
    // The result holds pointers to aliases rather than copies, so the list must stay alive and
    // unchanged until the entries are printed.
    const QList<const TAliease *> found = searchAliases(aliases, query);

    if (p.isSet(QStringLiteral("json"))) {
        QJsonArray entries;
        for (const TAliease *a : found)
            entries.append(QJsonObject{{QStringLiteral("id"), a->id}, {QStringLiteral("name"), a->name}, {QStringLiteral("class"), a->classId}});
        cli::printJson(QJsonDocument(entries));
        return cli::Ok;
    }
    for (const TAliease *a : found)
        cli::print(QStringLiteral("%1\t%2\t%3").arg(a->id, a->name, a->classId));
    return cli::Ok;
}
