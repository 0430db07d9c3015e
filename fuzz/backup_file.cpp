// The backup file reader over any bytes, once as the whole file and once as a manifest line and
// the members' bytes sealed with the manifest's checksum (so the runs reach the manifest and the
// members). A backup that verifies lists every member once, its clinic records among them, and
// holds exactly the members' bytes after its two head lines.
#include "FuzzInput.h"

#include "admin/Backup.h"

#include <QCryptographicHash>
#include <QSet>

namespace {

void verifyFile(const FuzzScratch &scratch, const QByteArray &bytes)
{
    const Result<backup::Manifest> manifest = backup::verify(scratch.write(QStringLiteral("server.cybak"), bytes));
    if (!manifest) {
        fuzzCheck(!manifest.error().isEmpty(), "a refused backup says why");
        return;
    }
    QSet<QString> names;
    qint64 memberBytes = 0;
    for (const backup::Member &m : manifest->members) {
        names.insert(m.name);
        memberBytes += m.size;
    }
    fuzzCheck(names.size() == manifest->members.size(), "a verified backup lists every member once");
    fuzzCheck(names.contains(QStringLiteral("tcm.db")) || names.contains(QStringLiteral("cy.dump")), "a verified backup holds the clinic records");
    const qsizetype head = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
    fuzzCheck(head > 0 && bytes.size() - head == memberBytes, "a verified backup holds exactly its members");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzScratch scratch(QStringLiteral("backup"));
    const QByteArray bytes = fuzzBytes(data, size);
    verifyFile(scratch, bytes);

    const qsizetype end = bytes.indexOf('\n');
    const QByteArray manifest = end < 0 ? bytes : bytes.left(end);
    const QByteArray members = end < 0 ? QByteArray() : bytes.mid(end + 1);
    const QByteArray seal = QByteArrayLiteral("CYBACKUP 1 ") + QCryptographicHash::hash(manifest.trimmed(), QCryptographicHash::Sha256).toHex();
    verifyFile(scratch, seal + '\n' + manifest + '\n' + members);
    return 0;
}
