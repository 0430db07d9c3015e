#pragma once

#include "data/AppSettings.h"
#include "data/TextCipher.h"
#include "session/ClinicSession.h"
#include "support/ScratchServer.h"

#include <memory>

// Two clinics on a scratch server: clinic 1 with herbs (one with stock, one
// not in use, one patent medicine) and therapy items, clinic 2 with a staff account.
class AdminFixture
{
public:
    static inline const QString OtherClinicPhone = QStringLiteral("13700000000");

    explicit AdminFixture(testsupport::ScratchServer &server)
        : m_server(server)
    {
        seeded = server.gateway().writeAll(
            {Sql("INSERT INTO shop (name,contactName,tel,address) VALUES ('澄砚堂','张医生','13800000000','杭州')"),
             Sql("INSERT INTO shop (name,contactName,tel,address) VALUES ('杏林馆','王医生','13700000000','苏州')"),
             Sql("INSERT INTO [user] (shopId,shopName,name,userid,pwd,type) VALUES (2,'杏林馆','王医生',?,?,1)",
                 {OtherClinicPhone, cipher.EnCrypt(QStringLiteral("abcdef"))}),
             Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,Unit,bigUnit,dosage,spec,stock,classid,flag,strLen) "
                 "VALUES (1,11,'黄芩','HQ',0.5,'g','g','10','片',0,1,1,2), (1,12,'白芍','BS',0.8,'g','袋','12','颗粒',5,1,1,2), "
                 "(1,13,'甘草','GC',0.3,'g','g','6','片',0,1,0,2), (1,14,'六味地黄丸','LWDHW',25,'粒','盒','8','',0,2,1,5), "
                 "(2,11,'黄芩','HQ',0.6,'g','g','10','片',0,1,1,2)"),
             Sql("INSERT INTO ope_shop (shopId,OpeId,name,price,class) VALUES (1,1,'针刺',30,'针灸'), (1,2,'艾灸',40,'针灸'), "
                 "(2,1,'针刺',35,'针灸')")})
                     .ok();
    }

    // One value of the first row a query finds; invalid when none.
    QVariant value(const QString &select, const QVariantList &values = {})
    {
        Result<ResultSet> rows = m_server.gateway().query(Sql(select, values));
        return rows && !rows->eof() ? rows->value(0) : QVariant();
    }

    // A session of the sign-up account of clinic 1, which holds every right.
    std::unique_ptr<ClinicSession> session() const
    {
        auto clinic = std::make_unique<ClinicSession>(m_server.paths(), m_server.gateway(), cipher);
        clinic->setLogin({QStringLiteral("1"), QStringLiteral("澄砚堂"), QStringLiteral("1"), QStringLiteral("张医生"), {}, 1});
        clinic->setWebSql(true);
        clinic->setSqlLiteTag(1);
        return clinic;
    }

    TextCipher cipher{AppSettings::DefaultCipherKey};
    bool seeded = false;

private:
    testsupport::ScratchServer &m_server;
};
