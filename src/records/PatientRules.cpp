/*
 * Checks typed patient fields in the order name, gender, phone, age, address and stops at the
 * first that may not be stored, so a returned entry has passed them all. The entry is filled with
 * trimmed text along the way. The phone's tail comes from the function that also serves phone
 * searches, which keeps the stored and the searched number alike.
 */
#include "records/PatientRules.h"

#include "records/RecordTexts.h"

#include <algorithm>

namespace records {

namespace {

bool allDigits(const QString &text)
{
    // std::all_of is true for an empty range, hence the separate test. Full-width digits do not
    // pass.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<int> phoneTail(const QString &digits)
{
    // right(4) gives the whole text when it is shorter, so the size is tested next. "5550034"
    // gives 34: leading zeros vanish, on the stored and the searched side alike.
    const QString tail = digits.trimmed().right(4);
    if (tail.size() != 4 || !allDigits(tail))
        return std::nullopt;
    return tail.toInt();
}

Result<PatientEntry> checkPatient(const PatientFields &fields)
{
    PatientEntry entry;
    entry.name = fields.name.trimmed();
    if (ChkChr(fields.name))
        return Failure{QStringLiteral("姓名中有符号")};
    if (entry.name.size() < limits::NameMin || entry.name.size() > limits::NameMax)
        return Failure{QStringLiteral("姓名不正确")};

    entry.gender = fields.gender;
    if (entry.gender.isEmpty())
        return Failure{QStringLiteral("性别没有选择")};
    if (entry.gender != u"男" && entry.gender != u"女")
        return Failure{QStringLiteral("性别填写错误")};

    entry.tel = fields.tel.trimmed();
    if (entry.tel.size() != 7 && entry.tel.size() != 8 && entry.tel.size() != 11)
        return Failure{QStringLiteral("电话号码为7位、8位或11位")};
    if (ChkChr(fields.tel))
        return Failure{QStringLiteral("电话中有符号")};
    // The tail is compared as a number, so the phone is digits only.
    if (!allDigits(entry.tel))
        return Failure{QStringLiteral("电话号码只能填写数字")};
    // The optional holds a value here: the phone has at least seven characters, all of them
    // digits.
    entry.telTail = *phoneTail(entry.tel);

    const QString age = fields.age.trimmed().isEmpty() ? QStringLiteral("0") : fields.age.trimmed();
    if (ChkChr(age))
        return Failure{QStringLiteral("年龄中有符号")};
    if (!allDigits(age))
        return Failure{QStringLiteral("年龄只能填写数字")};
    // toInt gives 0 for a number too large for int, which would pass the age limit if the flag
    // were not tested too.
    bool fits = false;
    entry.age = age.toInt(&fits);
    if (!fits || entry.age > limits::AgeMax)
        return Failure{QStringLiteral("年龄不能大于%1岁").arg(limits::AgeMax)};

    entry.address = fields.address.trimmed();
    if (ChkChr(fields.address))
        return Failure{QStringLiteral("地址中有符号")};
    if (entry.address.size() > limits::AddressMax)
        return Failure{QStringLiteral("地址不能超过%1个字").arg(limits::AddressMax)};
    return entry;
}

} // namespace records
