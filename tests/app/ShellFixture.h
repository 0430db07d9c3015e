/*
 * Holds the accounts the login tests type in and fills an empty central server with them.
 * seedClinics writes everything as one batch, and its rows name clinics 1 and 2 outright, so it
 * depends on ids being handed out from 1 in insertion order. The tests rely on the same order when
 * they expect account ids 1, 2 and 3. Passwords go in through cipher(), which the tests also use
 * for the values they compare.
 */
#pragma once

#include "data/AppSettings.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"

// A small clinic world on a scratch central server: the template clinic 1
// "澄砚堂" with its sign-up account and a staff account, a second clinic with
// its own account, and the template price lists.
namespace fixture {

inline const QString OwnerPhone = QStringLiteral("13800000000");
inline const QString OwnerPassword = QStringLiteral("123456");
inline const QString StaffPhone = QStringLiteral("13900000000");
inline const QString StaffPassword = QStringLiteral("654321");
inline const QString OtherClinicPhone = QStringLiteral("13700000000");
inline const QString StaffRights = QStringLiteral("诊疗/理疗:1,药房管理:0,收费:1,理疗:0,价格维护:0,日报表:0,员工管理:0,年报表:0");

// The cipher is built on first use and then shared by whoever includes this header.
inline const TextCipher &cipher()
{
    static const TextCipher c(AppSettings::DefaultCipherKey);
    return c;
}

// Run it once on a server without clinics; false means the batch failed. A sign-up copies just 针刺
// and 黄芩 from these price lists, and the other rows are there to show what is left out.
inline bool seedClinics(TDMServer &db)
{
    const TextCipher &c = cipher();
    return db.writeAll(
        {Sql("INSERT INTO shop (name,contactName,tel,address) VALUES (?,?,?,?)", {"澄砚堂", "张医生", OwnerPhone, "杭州"}),
         Sql("INSERT INTO shop (name,contactName,tel,address) VALUES (?,?,?,?)", {"杏林馆", "王医生", OtherClinicPhone, "苏州"}),
         Sql("INSERT INTO [user] (shopId,shopName,name,userid,pwd,type,power,per) VALUES (1,?,?,?,?,1,'','')",
             {"澄砚堂", "张医生", OwnerPhone, c.EnCrypt(OwnerPassword)}),
         Sql("INSERT INTO [user] (shopId,shopName,name,userid,pwd,type,power,per) VALUES (1,?,?,?,?,0,?,?)",
             {"澄砚堂", "李医生", StaffPhone, c.EnCrypt(StaffPassword), StaffRights, "0,1000,10"}),
         Sql("INSERT INTO [user] (shopId,shopName,name,userid,pwd,type) VALUES (2,?,?,?,?,1)",
             {"杏林馆", "王医生", OtherClinicPhone, c.EnCrypt(QStringLiteral("abcdef"))}),
         Sql("INSERT INTO ope_shop (shopId,OpeId,name,Pinyin,price,class,strLen) VALUES (1,1,'针刺','ZC',30,'针灸',2)"),
         Sql("INSERT INTO ope_shop (shopId,OpeId,name,Pinyin,price,class,strLen) VALUES (1,2,'推拿','TN',50,'推拿',2)"),
         Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,Unit,classid,flag,strLen,stock) "
             "VALUES (1,1,'黄芩','HQ',0.5,'g',1,1,2,100)"),
         Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,Unit,classid,flag,strLen) "
             "VALUES (1,2,'六味地黄丸','LWDHW',25,'盒',2,1,5)"),
         Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,Unit,classid,flag,strLen) "
             "VALUES (1,3,'纱布','SB',2,'包',3,1,2)")})
        .ok();
}

} // namespace fixture
