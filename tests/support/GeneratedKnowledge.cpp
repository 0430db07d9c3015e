/*
 * Fills a scratch server's catalog with random syndromes and its local knowledge file with
 * enciphered alias rows, all within the constructor. The catalog rows go through the server's
 * gateway, while the aliases go through a separate connection to the local file, inside one
 * transaction. A failure at any step ends the program through qFatal, so there is no error state
 * to query afterwards.
 */
#include "support/GeneratedKnowledge.h"

#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/Transaction.h"
#include "support/RuleGenerator.h"

namespace testsupport {

GeneratedKnowledge::GeneratedKnowledge(int syndromes, int aliases)
    : m_cipher(AppSettings::DefaultCipherKey)
{
    if (!m_server.isValid())
        qFatal("scratch server: %s", qPrintable(m_server.error()));
    TDMServer &dm = m_server.gateway();
    // The fixed seed repeats the same table on each run of a build, and a malformed chance of 0.0
    // keeps the rule texts undamaged.
    RuleGenerator generator(11, {3000, 8, 5, 3, 0.0});
    QList<Sql> rows;
    for (const TDisease &d : generator.table(syndromes)) {
        // The ID comes from the row's position, not from d.Id, which the generator sets to 0 for
        // about one syndrome in a hundred.
        rows << Sql(QStringLiteral("INSERT INTO ai_tcm.syn (ID,Name,[OR],Weight,SymIdStr,DifferentialDiagnosisIdStr,"
                                   "CardinalSymptomIdStr,SymModIdStr,Dep1,Dep2,DecWeightSymIdStr,MatchModFlag,Tre,Pre,"
                                   "AcuId,reference,IsOpen) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)"),
                    {rows.size() + 1, d.Name, d.ORValue, d.Weight, d.SymIdStr, d.DifferentialDiagnosis,
                     d.CardinalSymptom, d.SymModIdStr, d.Dep1, d.Dep2, d.DecWeightSymIdStr, d.MatchModFlagStr, d.Tre,
                     d.Pre, d.AcuId, d.reference});
    }
    if (Result<void> written = dm.writeAll(rows); !written)
        qFatal("syndromes: %s", qPrintable(written.error()));

    auto local = DbConnection::localSqlite(m_server.paths().localSqliteFile(), false);
    Result<Transaction> work = Transaction::begin(*local);
    if (!work)
        qFatal("local file: %s", qPrintable(work.error()));
    // Two consecutive rows share an id, and each sixth row gets type 6 instead of 1: rows 4 and 5
    // both have id 2, with types 1 and 6.
    for (int i = 0; i < aliases; ++i) {
        const QString name = QStringLiteral("症状名称%1").arg(i);
        Result<int> written = work->write(
            Sql(QStringLiteral("INSERT INTO aliases (type,id,name2,pinyin,ids,classid,mutex,gender,"
                               "childTag,PrimaryTag,stdTag,exTag,strLen) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {1 + i % 6 / 5 * 5, i / 2, m_cipher.EnCrypt(name), "zzmc", "12,345", i % 12, "", "3", "0", "1", "1", "0",
                 name.size()}));
        if (!written)
            qFatal("aliases: %s", qPrintable(written.error()));
    }
    if (Result<void> committed = work->commit(); !committed)
        qFatal("local file: %s", qPrintable(committed.error()));
}

} // namespace testsupport
