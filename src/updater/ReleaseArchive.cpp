/*
 * Packs files into a zip archive and unpacks one through libzip. Unpacking takes two passes: the
 * first puts each entry name through safeRelativePath, the second writes, so a refused name leaves
 * the target folder untouched. Unix permissions travel in the upper 16 bits of an entry's external
 * attributes, written by way of toUnixMode and read back by recordedPermissions. The unique_ptr
 * wrappers release the libzip handles on early returns.
 */
#include "updater/ReleaseArchive.h"

#include "updater/Release.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <memory>

namespace archive {
namespace {

// In a Unix mode the file type sits above the permission bits: 0100644 is a regular file with
// permissions 0644.
constexpr zip_uint32_t UnixFileTypeMask = 0170000;
constexpr zip_uint32_t UnixRegularFile = 0100000;

// Discarding closes the archive without writing pending changes, so an early return from write()
// abandons the new archive.
struct ZipDiscard { void operator()(zip_t *z) const { zip_discard(z); } };
struct ZipFileClose { void operator()(zip_file_t *f) const { zip_fclose(f); } };
using Zip = std::unique_ptr<zip_t, ZipDiscard>;
using ZipFile = std::unique_ptr<zip_file_t, ZipFileClose>;

QString openErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Unix permission bits (rwx for owner, group, other) as Qt permissions.
QFileDevice::Permissions fromUnixMode(zip_uint32_t mode)
{
    QFileDevice::Permissions p;
    // Qt keeps separate flags for the owner and the current user; the owner bits set both. Mode
    // 0644 gives read and write for owner and user, and read for group and others.
    const struct { zip_uint32_t bit; QFileDevice::Permissions flags; } bits[] = {
        {0400, QFileDevice::ReadOwner | QFileDevice::ReadUser}, {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {0100, QFileDevice::ExeOwner | QFileDevice::ExeUser},   {0040, QFileDevice::ReadGroup},
        {0020, QFileDevice::WriteGroup},                         {0010, QFileDevice::ExeGroup},
        {0004, QFileDevice::ReadOther},                          {0002, QFileDevice::WriteOther},
        {0001, QFileDevice::ExeOther}};
    for (const auto &b : bits) {
        if (mode & b.bit)
            p |= b.flags;
    }
    return p;
}

zip_uint32_t toUnixMode(QFileDevice::Permissions p)
{
    // The file type has to be included, because recordedPermissions ignores a mode that is not
    // marked as a regular file. The default permissions of an Entry give 0100644.
    zip_uint32_t mode = UnixRegularFile;
    const struct { QFileDevice::Permission flag; zip_uint32_t bit; } bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 0040}, {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004}, {QFileDevice::WriteOther, 0002}, {QFileDevice::ExeOther, 0001}};
    for (const auto &b : bits) {
        if (p.testFlag(b.flag))
            mode |= b.bit;
    }
    return mode;
}

// Permissions an entry made on Unix records, if any.
std::optional<QFileDevice::Permissions> recordedPermissions(zip_t *zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return std::nullopt;
    const zip_uint32_t mode = attributes >> 16;
    // A mode without any permission bit is treated as not recorded; applying it would leave a file
    // nobody could open normally.
    if ((mode & UnixFileTypeMask) != UnixRegularFile || (mode & 0777) == 0)
        return std::nullopt;
    return fromUnixMode(mode);
}

// Copies one entry to `target` in 64 KB pieces. The path is not checked here, so the caller must
// have built it from a name that safeRelativePath accepted.
bool extractEntry(zip_t *zip, zip_uint64_t index, const QString &target, QString *error)
{
    const ZipFile entry(zip_fopen_index(zip, index, 0));
    if (!entry)
        return release::fail(error, QString::fromUtf8(zip_strerror(zip)));
    // An archive need not list its folders as entries, so the parent folder is created for each
    // file.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return release::fail(error, QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(target).absolutePath()));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return release::fail(error, QStringLiteral("无法写入 %1：%2").arg(target, out.errorString()));
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0)
            return release::fail(error, QString::fromUtf8(zip_file_strerror(entry.get())));
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return release::fail(error, QStringLiteral("无法写入 %1：%2").arg(target, out.errorString()));
    }
    // Without a recorded mode the file keeps the permissions it was created or found with.
    if (const auto permissions = recordedPermissions(zip, index))
        out.setPermissions(*permissions);
    return true;
}

} // namespace

bool write(const QString &zipPath, const QList<Entry> &entries, QString *error)
{
    int code = 0;
    Zip zip(zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip)
        return release::fail(error, QStringLiteral("无法创建 %1：%2").arg(zipPath, openErrorText(code)));
    for (const Entry &e : entries) {
        // libzip reads the source bytes only in zip_close, so the source files must stay in place
        // until then.
        zip_source_t *source = zip_source_file(zip.get(), QFile::encodeName(e.sourceFile).constData(), 0, -1);
        const zip_int64_t index = source ? zip_file_add(zip.get(), e.name.toUtf8().constData(), source,
                                                        ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                         : -1;
        if (index < 0) {
            // zip_file_add takes ownership of the source only when it succeeds; after a failure it
            // must be freed here.
            if (source)
                zip_source_free(source);
            return release::fail(error, QStringLiteral("无法加入 %1：%2").arg(e.sourceFile, QString::fromUtf8(zip_strerror(zip.get()))));
        }
        // Mode 0100644 is 0x81A4, stored as 0x81A40000.
        zip_file_set_external_attributes(zip.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, toUnixMode(e.permissions) << 16);
    }
    if (zip_close(zip.get()) != 0)
        return release::fail(error, QStringLiteral("无法写入 %1：%2").arg(zipPath, QString::fromUtf8(zip_strerror(zip.get()))));
    // A successful zip_close has already freed the handle, so the wrapper must give it up or it
    // would be freed twice. After a failed close the handle is still valid and the wrapper
    // discards it.
    zip.release(); // closed
    return true;
}

std::optional<QString> safeRelativePath(const QString &entryName)
{
    QString name = entryName;
    // Converted first, so that the checks below see only one kind of separator.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return std::nullopt;
    // "db\\loc.mdb" becomes "db/loc.mdb", and doubled or trailing separators vanish. A ".." part
    // is refused wherever it stands, even in "db/../x", which would stay inside the folder; a name
    // such as "a..b" passes.
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

bool unpack(const QString &zipPath, const QString &folder, QString *error)
{
    int code = 0;
    const Zip zip(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip)
        return release::fail(error, QStringLiteral("更新包无法解压：%1").arg(openErrorText(code)));

    struct Planned { zip_uint64_t index; QString relative; bool isFolder; };
    QList<Planned> planned;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // A null name turns into an empty string, which safeRelativePath refuses.
        const QString name = QString::fromUtf8(zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        const auto relative = safeRelativePath(name);
        if (!relative)
            return release::fail(error, QStringLiteral("更新包含有不允许的路径“%1”，已拒绝").arg(name));
        // The folder mark is read from the raw name, since safeRelativePath drops the trailing
        // separator.
        planned.append({zip_uint64_t(i), *relative, name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))});
    }

    const QDir root(folder);
    if (!root.mkpath(QStringLiteral(".")))
        return release::fail(error, QStringLiteral("无法创建文件夹 %1").arg(folder));
    // Entries are written in archive order, and the first failure stops the loop with the earlier
    // ones already on disk.
    for (const Planned &p : planned) {
        const QString target = root.filePath(p.relative);
        // Preset for the folder case, where mkpath gives no text; a failing extractEntry replaces
        // it with its own reason.
        QString why = QStringLiteral("无法创建文件夹 %1").arg(target);
        const bool done = p.isFolder ? root.mkpath(p.relative) : extractEntry(zip.get(), p.index, target, &why);
        if (!done)
            return release::fail(error, QStringLiteral("更新包无法解压：%1").arg(why));
    }
    return true;
}

} // namespace archive
