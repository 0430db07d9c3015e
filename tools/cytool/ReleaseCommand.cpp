/*
 * Packs the files of a build into an archive and signs it with an Ed25519 private key; the keygen
 * subcommand makes the key pair. A release runs in a fixed order: read the key, collect the
 * entries, write the archive, sign the file as it lies on disk, write the signature, then report
 * size and SHA-256. Each step stops the command when it fails, and an archive that could not be
 * signed is removed again.
 */
#include "Cli.h"
#include "Commands.h"

#include "updater/Release.h"
#include "updater/ReleaseArchive.h"
#include "updater/ReleaseSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

// cytool release: the signed archive the updater installs.
// cytool release keygen: the key pair that signs it.
namespace {

const QString ReleaseName = QStringLiteral("release");
const QString KeygenName = QStringLiteral("release keygen");

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at any
// step leaves an existing file as it was. The permissions are set before the data is written, so
// the bytes of a private key go into a file that is already restricted. A short write counts as a
// failure too.
bool writeFile(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions, QString *error)
{
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.setPermissions(permissions) && out.write(data) == data.size() && out.commit())
        return true;
    *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
    return false;
}

int keygen(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder of the key files (default: current folder)."),
                                       QStringLiteral("dir"), QStringLiteral("."));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Base name of the key files (default: release)."),
                                        QStringLiteral("name"), QStringLiteral("release"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print the result as JSON."));
    parser.addOptions({outOption, nameOption, jsonOption});
    int exitCode = cli::Ok;
    if (!cli::parse(parser, args,
                    QStringLiteral("Writes a new Ed25519 key pair: NAME.key (private, PEM, keep it secret) and NAME.pub "
                                   "(the public key text for UPDATE/PublicKey in db/set.ini, base64 of the raw key)."),
                    &exitCode))
        return exitCode;

    const QDir out(parser.value(outOption));
    const QString privatePath = out.filePath(parser.value(nameOption) + QStringLiteral(".key"));
    const QString publicPath = out.filePath(parser.value(nameOption) + QStringLiteral(".pub"));
    // Losing a private key would end the use of its public key, so an existing one stops the
    // command before a new pair is generated. Only the .key file is checked; an existing .pub file
    // of that name is replaced.
    if (QFileInfo::exists(privatePath))
        return cli::fail(KeygenName, QStringLiteral("%1 exists; a key is never overwritten").arg(privatePath));
    QString error;
    const auto pair = signature::generateKeyPair(&error);
    if (!pair)
        return cli::fail(KeygenName, error);
    // The private key is readable and writable by its owner alone, while the public key may be
    // read by everyone. Base64 is plain ASCII, so toLatin1 loses nothing. The public file ends in
    // a newline that is not part of the key.
    if (!writeFile(privatePath, pair->privateKeyPem, QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error)
        || !writeFile(publicPath, pair->publicKeyText.toLatin1() + '\n',
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther, &error))
        return cli::fail(KeygenName, error);

    if (parser.isSet(jsonOption)) {
        cli::printJson(QJsonDocument(QJsonObject{{QStringLiteral("privateKeyFile"), privatePath},
                                                 {QStringLiteral("publicKeyFile"), publicPath},
                                                 {QStringLiteral("publicKey"), pair->publicKeyText}}));
    } else {
        cli::print(QStringLiteral("private key: %1\npublic key:  %2\n\nPut this line into section [UPDATE] of db/set.ini:\nPublicKey=%3")
                       .arg(privatePath, publicPath, pair->publicKeyText));
    }
    return cli::Ok;
}

// The files of a build that go into a release, in install order.
QList<archive::Entry> releaseEntries(const QDir &build, QString *error)
{
    // Keeps the order of installedFiles. An empty list is the sign of failure, with the reason in
    // error, so one missing required file gives up the whole release instead of packing a part of
    // it.
    QList<archive::Entry> entries;
    for (const QString &relative : release::installedFiles()) {
        const QFileInfo file(build.filePath(relative));
        // Compared by relative path, the same form in which the archive stores the name.
        const bool isProgram = relative == release::workstationExecutable();
        if (!file.isFile()) {
            if (relative == QLatin1String("db/loc.mdb"))
                continue; // optional
            *error = QStringLiteral("%1 is missing").arg(file.filePath());
            return {};
        }
        archive::Entry entry{relative, file.filePath()};
        // Adds the execute bits to the permissions the entry starts with. The bits come from here
        // and not from the build folder, so the program is marked executable even if its file
        // there is not.
        if (isProgram)
            entry.permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        entries.append(entry);
    }
    return entries;
}

} // namespace

int runRelease(const QStringList &args)
{
    // args[0] is the command's own name. value(1) returns an empty string when there is no further
    // argument, so a bare call needs no length check. The two words are joined into one name for
    // the parser: release keygen --out keys is passed on as "release keygen", "--out", "keys".
    if (args.value(1) == QLatin1String("keygen"))
        return keygen(QStringList{KeygenName} + args.mid(2));

    QCommandLineParser parser;
    const QCommandLineOption fromOption(QStringLiteral("from"),
                                        QStringLiteral("Folder of the build: the workstation program at its top, db/cy.db and "
                                                       "optionally db/loc.mdb below."),
                                        QStringLiteral("dir"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Private key file (PEM) from 'cytool release keygen'."),
                                       QStringLiteral("file"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder to write the release into (default: current folder)."),
                                       QStringLiteral("dir"), QStringLiteral("."));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print the result as JSON."));
    parser.addOptions({fromOption, keyOption, outOption, jsonOption});
    int exitCode = cli::Ok;
    if (!cli::parse(parser, args,
                    QStringLiteral("Builds %1 and its signature %2 for the update server (path /upt/). "
                                   "'cytool release keygen --help' makes the key pair.")
                        .arg(release::ArchiveFile, release::SignatureFile),
                    &exitCode))
        return exitCode;
    // The parser itself does not enforce required options, so both are checked here before a file
    // is touched.
    if (!parser.isSet(fromOption) || !parser.isSet(keyOption))
        return cli::fail(ReleaseName, QStringLiteral("--from and --key are required"));

    // Read before the archive is built, so an unreadable key file leaves nothing behind in the
    // output folder.
    QFile keyFile(parser.value(keyOption));
    if (!keyFile.open(QIODevice::ReadOnly))
        return cli::fail(ReleaseName, QStringLiteral("cannot read %1: %2").arg(keyFile.fileName(), keyFile.errorString()));
    const QByteArray privateKey = keyFile.readAll();

    QString error;
    const QList<archive::Entry> entries = releaseEntries(QDir(parser.value(fromOption)), &error);
    if (entries.isEmpty())
        return cli::fail(ReleaseName, error);
    const QDir out(parser.value(outOption));
    const QString archivePath = out.filePath(release::ArchiveFile);
    const QString signaturePath = out.filePath(release::SignatureFile);
    // Has to come before signing, because signFile works on the finished file. Changing the
    // archive after that point would make the signature invalid.
    if (!archive::write(archivePath, entries, &error))
        return cli::fail(ReleaseName, error);
    const auto signature = signature::signFile(privateKey, archivePath, &error);
    // The signature is written only if it could be made, and error then holds the message of
    // whichever step failed. It takes over the archive's permissions, so the same users can read
    // both files.
    if (!signature || !writeFile(signaturePath, *signature, QFile(archivePath).permissions(), &error)) {
        // Without this a failed run would leave a new archive with no matching signature in the
        // output folder.
        QFile::remove(archivePath);
        return cli::fail(ReleaseName, error);
    }

    QFile archiveFile(archivePath);
    // The hash is taken from the written file, read through the device in pieces, so a large
    // archive need not fit in memory.
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    if (archiveFile.open(QIODevice::ReadOnly))
        sha256.addData(&archiveFile);
    // Taken from the entries actually packed, so an optional file that was left out does not
    // appear in the report.
    QStringList names;
    for (const archive::Entry &e : entries)
        names.append(e.name);
    if (parser.isSet(jsonOption)) {
        cli::printJson(QJsonDocument(QJsonObject{{QStringLiteral("archive"), archivePath},
                                                 {QStringLiteral("signature"), signaturePath},
                                                 {QStringLiteral("bytes"), archiveFile.size()},
                                                 {QStringLiteral("sha256"), QString::fromLatin1(sha256.result().toHex())},
                                                 {QStringLiteral("entries"), QJsonArray::fromStringList(names)}}));
    } else {
        cli::print(QStringLiteral("%1 (%2 bytes, sha256 %3)\n%4\nentries: %5")
                       .arg(archivePath)
                       .arg(archiveFile.size())
                       .arg(QString::fromLatin1(sha256.result().toHex()), signaturePath, names.join(QStringLiteral(", "))));
    }
    return cli::Ok;
}
