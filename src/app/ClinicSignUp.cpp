/*
 * Checks a sign-up form and then creates the clinic with its first account and price lists.
 * check() needs no database and reports only the first problem, while store() assumes a form that
 * has passed it. store() looks for an existing clinic and a taken phone number, writes four
 * statements as one unit, and reads again only if that write fails.
 */
#include "app/ClinicSignUp.h"

#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "session/Accounts.h"

namespace signup {

namespace {

// The shopId whose therapy and herb price rows are copied to each new clinic.
constexpr int TemplateClinic = 1;

// The new clinic inside the transaction that creates it.
const QString NewClinicId = QStringLiteral("(SELECT max(id) FROM shop WHERE name = ? AND tel = ?)");

} // namespace

// Lengths are measured after trimming, so a password of three characters between two spaces counts
// as 3 and is refused.
std::optional<Problem> check(const Form &form)
{
    const QString contact = form.contact.trimmed();
    if (contact.size() < 2 || contact.size() > 10)
        return Problem{QStringLiteral("联系人没有填写"), true};
    const QString name = form.name.trimmed();
    if (name.isEmpty())
        return Problem{QStringLiteral("中医馆名称没有填写")};
    if (name.size() > 20)
        return Problem{QStringLiteral("中医馆名称字数太多")};
    // Uses the same phoneNumber() form that store() saves, so separators it removes do not count
    // towards the 11 digits.
    if (const QString tel = accounts::phoneNumber(form.tel); tel.size() != 11 || !accounts::isDigits(tel))
        return Problem{QStringLiteral("电话号码为11位")};
    const QString password = form.password.trimmed();
    if (password.size() < 4)
        return Problem{QStringLiteral("密码不能小于4位")};
    if (password.size() > 15)
        return Problem{QStringLiteral("密码长度不能超过15位")};
    return std::nullopt;
}

// The clinic row must be inserted first, because the other statements find its id by name and
// phone. That lookup holds the first two placeholders of each of them, so their value lists begin
// with name and tel.
Result store(TDMServer &db, const TextCipher &cipher, const Form &form)
{
    const QString name = form.name.trimmed();
    const QString tel = accounts::phoneNumber(form.tel);
    // The leading colons select the global Result template; inside this namespace the plain name
    // is the enum. A failed read must stop here, or it would pass for "not registered".
    const ::Result<ResultSet> existing = db.queryReported(Sql(QStringLiteral("SELECT id FROM shop WHERE name = ? AND tel = ?"), {name, tel}));
    if (!existing)
        return Result::ReadFailed;
    if (!existing->eof())
        return Result::AlreadyRegistered;
    // Searched across all clinics, since the phone number is the login name and carries no clinic
    // with it.
    const ::Result<ResultSet> account = db.queryReported(Sql(QStringLiteral("SELECT id FROM [user] WHERE userid = ?"), {tel}));
    if (!account)
        return Result::ReadFailed;
    if (!account->eof())
        return Result::PhoneTaken;

    // Name and phone are stored as they are looked up (the phone without spaces or
    // dashes); the account logs in with the phone number and the password as typed.
    const QList<Sql> statements{
        Sql(QStringLiteral("INSERT INTO shop (name,contactName,tel,address) VALUES (?,?,?,?)"),
            {name, form.contact, tel, form.address}),
        Sql(QStringLiteral("INSERT INTO [user] (shopId,shopName,name,userid,pwd,address,type) "
                           "SELECT %1,?,?,?,?,?,1").arg(NewClinicId),
            {name, tel, name, form.contact, tel, cipher.EnCrypt(form.password), form.address}),
        Sql(QStringLiteral("INSERT INTO ope_shop (shopId,OpeId,name,Pinyin,price,disPrice,disDt1,disDt2,times,class,strLen) "
                           "SELECT %1,OpeId,name,Pinyin,price,disPrice,disDt1,disDt2,times,class,strLen "
                           "FROM ope_shop WHERE shopId = ? AND class = ?").arg(NewClinicId),
            {name, tel, TemplateClinic, QStringLiteral("针灸")}),
        Sql(QStringLiteral("INSERT INTO herb_shop (shopId,type,Id,name,pinyin,price,Unit,dosage,[useway],spec,stock,"
                           "classid,sbf,toxicity,taboo,bigUnit,supplier,flag,strLen) "
                           "SELECT %1,type,Id,name,pinyin,price,Unit,dosage,[useway],spec,stock,classid,sbf,toxicity,"
                           "taboo,bigUnit,supplier,flag,strLen FROM herb_shop WHERE shopId = ? AND classid = ?")
                .arg(NewClinicId),
            {name, tel, TemplateClinic, 1}),
    };
    if (db.writeAll(statements))
        return Result::Registered;
    // An account with the phone number stored meanwhile by another workstation.
    const ::Result<ResultSet> taken = db.queryReported(Sql(QStringLiteral("SELECT id FROM [user] WHERE userid = ?"), {tel}));
    // If this read fails too, the cause stays unknown and the answer is Failed.
    return taken && !taken->eof() ? Result::PhoneTaken : Result::Failed;
}

} // namespace signup
