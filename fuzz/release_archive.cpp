// The release archive over any bytes: unpacking writes nothing outside its folder, writes nothing
// at all when it refuses an entry's path, and every file it leaves lies at the safe path of an
// entry. Each entry name is also checked on its own.
#include "FuzzInput.h"

#include "updater/ReleaseArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zip.h>

namespace {

// The archive and the folder the runs unpack into. The folder sits alone in a folder of its own
// so that anything written beside it shows.
struct Scratch
{
    Scratch() { QDir().mkpath(cage); }

    FuzzScratch files{QStringLiteral("archive")};
    QString cage = files.path(QStringLiteral("cage"));
    QString folder = QDir(cage).filePath(QStringLiteral("upt"));
};

// The names of the archive's entries as the unpacker reads them; empty when it does not open.
QStringList entryNames(const QString &zipPath)
{
    QStringList names;
    zip_t *zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    if (!zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    zip_discard(zip);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Scratch scratch;
    const QString zipPath = scratch.files.write(QStringLiteral("upt_ai_cy.zip"), fuzzBytes(data, size));
    const QStringList names = entryNames(zipPath);
    QStringList safe;
    bool refused = false;
    for (const QString &name : names) {
        const std::optional<QString> relative = archive::safeRelativePath(name);
        if (!relative) {
            refused = true;
            continue;
        }
        const QString clean = QDir::cleanPath(*relative);
        fuzzCheck(!clean.isEmpty() && !QDir::isAbsolutePath(clean) && clean != u".." && !clean.startsWith(QStringLiteral("../")),
                  "a safe path stays inside its folder");
        safe << clean;
    }

    QString error;
    const bool unpacked = archive::unpack(zipPath, scratch.folder, &error);
    fuzzCheck(unpacked || !error.isEmpty(), "a refused archive says why");
    fuzzCheck(!unpacked || !refused, "an archive with an unsafe path is refused");
    fuzzCheck(QDir(scratch.cage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                      .size() <= (refused ? 0 : 1),
              "nothing lands beside the folder, nothing at all for a refused archive");
    for (QDirIterator it(scratch.folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = QDir(scratch.folder).relativeFilePath(it.next());
        fuzzCheck(safe.contains(relative), "every file unpacked is an entry of the archive");
    }
    QDir(scratch.folder).removeRecursively();
    return 0;
}
