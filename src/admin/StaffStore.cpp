/*
 * Turns a typed staff form into a checked account and keeps the accounts of one clinic in the
 * table [user]. The static check() works without a database and yields the StaffMember that save()
 * routes by its id to an insert or an update. Passwords pass through the cipher in both
 * directions, so a StaffMember holds plain text while the table holds the enciphered form. Reads
 * of the list and updates are bound to m_shopId; the phone lookup alone searches every clinic,
 * because a login name may exist only once among them all.
 */
#include "admin/StaffStore.h"

#include "admin/Entries.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "session/Accounts.h"
#include "session/Rights.h"

namespace admin {

namespace {

Failure phoneTaken(bool sameClinic)
{
    return Failure{sameClinic ? QStringLiteral("手机号码重复") : QStringLiteral("该手机号已注册"), Failure::Kind::UniqueViolation};
}

} // namespace

StaffStore::StaffStore(TDMServer &db, const TextCipher &cipher, qint64 shopId, QString shopName)
    : m_db(db)
    , m_cipher(cipher)
    , m_shopId(shopId)
    , m_shopName(std::move(shopName))
{
}

Result<StaffMember> StaffStore::check(const StaffForm &form)
{
    const Result<Commission> commission = Commission::fromCells(form.commission);
    if (!commission)
        return commission.failure();
    // The result of phoneNumber(), not the typed text, is what the tests below look at and what
    // gets stored.
    const QString phone = accounts::phoneNumber(form.phone);
    if (form.name.trimmed().isEmpty())
        return Failure{QStringLiteral("姓名没有填写")};
    if (form.gender.trimmed().isEmpty())
        return Failure{QStringLiteral("性别没有填写")};
    if (phone.isEmpty())
        return Failure{QStringLiteral("电话没有填写")};
    if (!accounts::isDigits(phone))
        return Failure{QStringLiteral("电话只能填写数字")};
    if (form.password.isEmpty())
        return Failure{QStringLiteral("密码没有填写")};
    // The password is neither trimmed nor restricted in its characters: "12345" is refused,
    // "123456" passes, and spaces count towards the six.
    if (form.password.size() < 6)
        return Failure{QStringLiteral("密码长度不能小于6位")};
    const Result<int> fee = entries::fee(form.fee);
    if (!fee)
        return fee.failure();
    // The values follow the declaration order of StaffMember. The address stays empty because the
    // form has none; neither insert() nor update() writes that column, so a stored address
    // survives a save.
    return StaffMember{form.id, form.name.trimmed(), form.gender.trimmed(), phone, form.password, {}, *fee,
                       rights::format(form.rights), *commission, form.role};
}

Result<QList<StaffMember>> StaffStore::members() const
{
    Result<ResultSet> rows = m_db.query(Sql(QStringLiteral("SELECT id,name,gender,userid,pwd,fee,power,address,per,[role] "
                                                           "FROM [user] WHERE shopId = ? ORDER BY id"),
                                            {m_shopId}));
    if (!rows)
        return rows.failure();
    QList<StaffMember> members;
    for (; !rows->eof(); rows->next()) {
        StaffMember m;
        m.id = rows->value(QStringLiteral("id")).toLongLong();
        m.name = rows->text(QStringLiteral("name"));
        m.gender = rows->text(QStringLiteral("gender"));
        m.phone = rows->text(QStringLiteral("userid"));
        // A password that cannot be deciphered becomes empty instead of failing the whole list;
        // check() refuses an empty one.
        m.password = m_cipher.DeCrypt(rows->text(QStringLiteral("pwd"))).value_or(QString());
        m.fee = rows->integer(QStringLiteral("fee"));
        m.power = rows->text(QStringLiteral("power"));
        m.address = rows->text(QStringLiteral("address"));
        m.commission = Commission::fromStored(rows->text(QStringLiteral("per")));
        m.role = rows->text(QStringLiteral("role"));
        members << m;
    }
    return members;
}

Result<qint64> StaffStore::save(const StaffMember &member)
{
    return member.id == 0 ? insert(member) : update(member);
}

// Has three outcomes: a failure when the query failed, an empty optional when nobody uses the
// phone, otherwise the id of the clinic that does.
Result<std::optional<qint64>> StaffStore::clinicOfPhone(const QString &phone) const
{
    Result<ResultSet> rows = m_db.query(Sql(QStringLiteral("SELECT shopId FROM [user] WHERE userid = ?"), {phone}));
    if (!rows)
        return rows.failure();
    if (rows->eof())
        return std::optional<qint64>();
    return std::optional<qint64>(rows->value(QStringLiteral("shopId")).toLongLong());
}

Result<qint64> StaffStore::insert(const StaffMember &m)
{
    const Result<std::optional<qint64>> owner = clinicOfPhone(m.phone);
    if (!owner)
        return owner.failure();
    // The first star opens the Result, the second the optional. Looking before inserting is what
    // allows the refusal to say whether the phone is taken here or in another clinic.
    if (*owner)
        return phoneTaken(**owner == m_shopId);
    const Result<qint64> id = m_db.insert(
        Sql(QStringLiteral("INSERT INTO [user] (shopId,shopName,name,gender,userid,pwd,fee,power,per,[role]) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?)"),
            {m_shopId, m_shopName, m.name, m.gender, m.phone, m_cipher.EnCrypt(m.password), m.fee, m.power,
             m.commission.toStored(), m.role}),
        QStringLiteral("id"));
    if (!id && id.failure().kind == Failure::Kind::UniqueViolation) {
        // Taken meanwhile by another workstation.
        const Result<std::optional<qint64>> taker = clinicOfPhone(m.phone);
        // If this second lookup fails or finds nobody, the condition is false and the text for
        // another clinic is used.
        return phoneTaken(taker && *taker && **taker == m_shopId);
    }
    return id;
}

Result<qint64> StaffStore::update(const StaffMember &m)
{
    // The phone is left out of the SET list, so a changed m.phone has no effect here. The shopId
    // condition keeps an id of another clinic from being updated.
    const Result<int> changed = m_db.write(
        Sql(QStringLiteral("UPDATE [user] SET name = ?, gender = ?, pwd = ?, fee = ?, power = ?, per = ?, [role] = ? "
                           "WHERE id = ? AND shopId = ?"),
            {m.name, m.gender, m_cipher.EnCrypt(m.password), m.fee, m.power, m.commission.toStored(), m.role, m.id, m_shopId}));
    if (!changed)
        return changed.failure();
    if (*changed != 1)
        return Failure{QStringLiteral("no staff member %1 in the clinic").arg(m.id), Failure::Kind::Missing};
    return m.id;
}

} // namespace admin
