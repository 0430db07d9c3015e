/*
 * Runs the kb command, which checks the knowledge sources, builds databases from them or writes
 * the explanation pages. runKb parses the arguments, makes the cipher and hands both to one of
 * three actions. Each action compiles the sources first and gathers what is wrong in one problem
 * list; build and pages stop there if the list is not empty, while lint goes on and can add
 * findings from built databases. The return value is the exit code, with separate results for
 * source problems and for failures such as a missing option.
 */
#include "Cli.h"
#include "Commands.h"
#include "KbOptions.h"

#include "kb/KbBuilder.h"
#include "kb/KbDbLinter.h"
#include "kb/KbPages.h"

#include "data/DbConnection.h"
#include "data/TextCipher.h"

#include <QFileInfo>
#include <QJsonObject>

namespace {

const QString Name = QStringLiteral("kb");

// Reports problems from the sources and, with --db, from built databases in a single list.
int lint(const QCommandLineParser &p, const TextCipher &cipher)
{
    kb::CompiledKb compiled;
    kb::Problems problems;
    // The result is not needed here: the problems stay in the list, and the database checks run
    // even when the sources have some.
    kbcli::compile(p, cipher, &compiled, &problems);
    if (p.isSet(QStringLiteral("db"))) {
        const QString localPath = kbcli::localFile(p);
        // The file must already exist, since lint compares against a built one.
        if (localPath.isEmpty() || !QFileInfo::exists(localPath))
            return cli::fail(Name, QStringLiteral("--db needs a built local knowledge file (--local FILE or --settings FILE)"));
        std::unique_ptr<DbConnection> local = DbConnection::localSqlite(localPath);
        kb::lintLocalDb(*local, localPath, cipher, problems);
        QString error;
        // Passing false keeps lint from creating a server folder. An empty result without an error
        // means that no server was named, and the catalog check is then left out.
        std::optional<kbcli::Central> central = kbcli::central(p, false, &error);
        if (!error.isEmpty())
            return cli::fail(Name, error);
        if (central)
            kb::lintCatalog(*central->connection, *local, central->label, cipher, problems);
    }
    kbcli::printProblems(problems, p.isSet(QStringLiteral("json")));
    // Problems found in the databases lead to the same exit code as those in the sources.
    return problems.isEmpty() ? cli::Ok : cli::Problems;
}

// Builds the local file, the central catalog or both, depending on which options name a target.
int build(const QCommandLineParser &p, const TextCipher &cipher)
{
    kb::CompiledKb compiled;
    kb::Problems problems;
    // This check stands before any target is opened or any folder made, so faulty sources leave
    // existing databases as they were.
    if (!kbcli::compile(p, cipher, &compiled, &problems)) {
        kbcli::printProblems(problems, p.isSet(QStringLiteral("json")));
        std::fprintf(stderr, "cytool kb: %d problems in the sources; nothing was built\n", int(problems.size()));
        return cli::Problems;
    }
    QString error;
    // Passing true allows the embedded server's folder to be created. With --settings alone, both
    // the central server and the local file come from that settings file.
    std::optional<kbcli::Central> central = kbcli::central(p, true, &error);
    const QString localPath = kbcli::localFile(p);
    if (!error.isEmpty())
        return cli::fail(Name, error);
    if (localPath.isEmpty() && !central)
        return cli::fail(Name, QStringLiteral("name what to build: --local FILE, --sqlite DIR, --pg CONNINFO or --settings FILE"));
    const kb::KbBuilder builder(compiled);
    // The local file is built first, so it is already in place if the catalog then fails.
    if (!localPath.isEmpty() && !builder.buildLocal(localPath, &error))
        return cli::fail(Name, QStringLiteral("%1: %2").arg(localPath, error));
    if (central && !builder.buildCatalog(*central->connection, &error))
        return cli::fail(Name, QStringLiteral("%1: %2").arg(central->label, error));
    QJsonObject counts;
    // Collects rows by table name for the targets that were really built. A name found in both
    // sets would keep the later count.
    auto count = [&counts](const QList<kb::TableData> &tables) {
        for (const kb::TableData &t : tables)
            counts.insert(t.name, int(t.rows.size()));
    };
    if (!localPath.isEmpty())
        count(compiled.local);
    if (central)
        count(compiled.catalog);
    if (p.isSet(QStringLiteral("json"))) {
        // A target that was not built appears as an empty string, so the keys are the same in each
        // JSON outcome.
        cli::printJson(QJsonDocument(QJsonObject{{"local", localPath}, {"central", central ? central->label : QString()}, {"rows", counts}}));
    } else {
        for (auto it = counts.begin(); it != counts.end(); ++it)
            cli::print(QStringLiteral("%1: %2 rows").arg(it.key()).arg(it.value().toInt()));
    }
    return cli::Ok;
}

// The explanation pages of the knowledge site, from sources that would build.
int pages(const QCommandLineParser &p, const TextCipher &cipher)
{
    // Tested before compiling, so a forgotten option fails without reading the sources.
    const QString out = p.value(QStringLiteral("out"));
    if (out.isEmpty())
        return cli::fail(Name, QStringLiteral("name the folder of the pages: --out DIR"));
    kb::CompiledKb compiled;
    kb::Problems problems;
    kb::KbModel model;
    // The extra argument receives the model as read, because the pages are rendered from it and
    // not from the compiled tables.
    if (!kbcli::compile(p, cipher, &compiled, &problems, &model)) {
        kbcli::printProblems(problems, p.isSet(QStringLiteral("json")));
        std::fprintf(stderr, "cytool kb: %d problems in the sources; no page was written\n", int(problems.size()));
        return cli::Problems;
    }
    // The pages are rendered in memory in full before the first one is written.
    const QMap<QString, QByteArray> pages = kb::renderPages(model);
    QString error;
    if (!kb::writePages(pages, out, &error))
        return cli::fail(Name, error);
    QJsonObject counts; // pages by folder: syn, pre, herb, and the site's own at its root
    for (const QString &path : pages.keys()) {
        // The second part of the path is the folder: x/syn/5.html has two slashes and counts under
        // syn, x/index.html has one and counts under site.
        const QString folder = path.count(u'/') > 1 ? path.section(u'/', 1, 1) : QStringLiteral("site");
        // A folder not seen yet reads as 0, so its first page makes the count 1.
        counts.insert(folder, counts.value(folder).toInt() + 1);
    }
    if (p.isSet(QStringLiteral("json"))) {
        cli::printJson(QJsonDocument(QJsonObject{{"out", out}, {"pages", counts}}));
    } else {
        for (auto it = counts.begin(); it != counts.end(); ++it)
            cli::print(QStringLiteral("%1: %2 pages").arg(it.key()).arg(it.value().toInt()));
    }
    return cli::Ok;
}

} // namespace

// Declares the options, checks the action word and runs it. The options must be added before
// parsing, as the helpers in kbcli look them up by name.
int runKb(const QStringList &args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("lint (check the sources; with --db also built databases), build, "
                                                                     "or pages (write the explanation pages)"));
    kbcli::addSourceOptions(p);
    kbcli::addDatabaseOptions(p);
    p.addOption({QStringLiteral("db"), QStringLiteral("lint: also check the built local file and, when named, the central catalog.")});
    p.addOption({QStringLiteral("out"), QStringLiteral("pages: the folder the pages go to (beside the programs: web)."), QStringLiteral("dir")});
    int code = cli::Ok;
    // When parse returns false the run ends here with the code it left.
    if (!cli::parse(p, args, QStringLiteral("Checks the knowledge sources and builds the knowledge databases from them."), &code))
        return code;
    const QString action = p.positionalArguments().value(0);
    // Exactly one action word is accepted. value(0) above gives an empty string when there is
    // none, so reading it first does no harm.
    if (p.positionalArguments().size() != 1
        || (action != QLatin1String("lint") && action != QLatin1String("build") && action != QLatin1String("pages")))
        return cli::fail(Name, QStringLiteral("say lint, build or pages"));
    const std::unique_ptr<TextCipher> cipher = kbcli::cipher(p);
    if (action == QLatin1String("pages"))
        return pages(p, *cipher);
    // The test above leaves only lint and build at this point. The cipher lives until the action
    // has returned.
    return action == QLatin1String("lint") ? lint(p, *cipher) : build(p, *cipher);
}
