#include "Cli.h"
#include "Commands.h"
#include "KbOptions.h"

#include "kb/DemoSeeder.h"

#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/TextCipher.h"

#include <QJsonObject>

int runDemo(const QStringList &args)
{
    const QString name = QStringLiteral("demo");
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("seed"));
    kbcli::addSourceOptions(p);
    kbcli::addDatabaseOptions(p);
    p.addOption({QStringLiteral("allow-postgres"), QStringLiteral("Seed a PostgreSQL server too (only one that holds no clinic but the template).")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Seeds the demo clinic: the template clinic's price lists, the published version and a demo account."), &code))
        return code;
    if (p.positionalArguments().size() != 1 || p.positionalArguments().value(0) != QLatin1String("seed"))
        return cli::fail(name, QStringLiteral("say seed"));

    QString error;
    std::optional<kbcli::Central> central = kbcli::central(p, true, &error);
    if (!error.isEmpty())
        return cli::fail(name, error);
    if (!central)
        return cli::fail(name, QStringLiteral("name the demo server: --sqlite DIR or --settings FILE"));
    if (central->postgres && !p.isSet(QStringLiteral("allow-postgres")))
        return cli::fail(name, QStringLiteral("%1 is a PostgreSQL server; demo data goes into the embedded demo server unless --allow-postgres is given").arg(central->label));

    const std::unique_ptr<TextCipher> cipher = kbcli::cipher(p);
    kb::CompiledKb compiled;
    kb::Problems problems;
    if (!kbcli::compile(p, *cipher, &compiled, &problems)) {
        kbcli::printProblems(problems, p.isSet(QStringLiteral("json")));
        return cli::Problems;
    }
    // The published version is the installed one, so the demo does not offer an update.
    QString version = QStringLiteral(CY_VERSION);
    const QString ini = kbcli::settingsFile(p);
    if (!ini.isEmpty()) {
        AppSettings settings(ini);
        if (settings.version().isEmpty())
            settings.setVersion(version);
        version = settings.version();
    }
    if (!kb::DemoSeeder(compiled, *cipher).seed(*central->connection, version, &error))
        return cli::fail(name, QStringLiteral("%1: %2").arg(central->label, error));
    if (p.isSet(QStringLiteral("json")))
        cli::printJson(QJsonDocument(QJsonObject{{"server", central->label}, {"phone", kb::DemoClinic::Phone}, {"password", kb::DemoClinic::Password}, {"version", version}}));
    else
        cli::print(QStringLiteral("%1: demo clinic ready; log in with %2 / %3").arg(central->label, kb::DemoClinic::Phone, kb::DemoClinic::Password));
    return cli::Ok;
}
