// The one check of a patient's fields that every screen uses: each limit, at
// and past it, in the order the user reads the fields.
#include "records/PatientRules.h"

#include <QTest>

using records::PatientFields;
// The data table carries PatientFields through QVariant, so the type must be known to the
// meta-type system before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(PatientFields)

namespace {

// The baseline passes each rule. A row that changes one field therefore gets its message from that
// field alone.
PatientFields valid()
{
    return {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("36"), QStringLiteral("13800001234"),
            QStringLiteral("城关镇1号")};
}

} // namespace

class TestPatientRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs the fields with the exact message expected. The rows sit on both sides of a
    // limit, so moving a limit by one breaks a row.
    void firstFaultyFieldIsNamed_data()
    {
        QTest::addColumn<PatientFields>("fields");
        QTest::addColumn<QString>("message"); // empty: stored
        // Changes a fresh copy of the baseline, so no row sees another row's change. The generic
        // parameter lets each row pass its own lambda.
        const auto with = [](auto change) {
            PatientFields f = valid();
            change(f);
            return f;
        };
        const QString twelve = QString(12, u'王');
        const QString thirty = QString(30, u'路');
        QTest::newRow("valid") << valid() << "";
        QTest::newRow("name of 12") << with([&](auto &f) { f.name = twelve; }) << "";
        QTest::newRow("name of 13") << with([&](auto &f) { f.name = twelve + u'王'; }) << "姓名不正确";
        // One character is refused while the two of the baseline's 张三 pass, which puts the lower
        // limit at 2.
        QTest::newRow("name of 1") << with([](auto &f) { f.name = QStringLiteral("王"); }) << "姓名不正确";
        QTest::newRow("name of blanks") << with([](auto &f) { f.name = QStringLiteral("   "); }) << "姓名不正确";
        // The raw text has 14 characters and passes, so the length is measured after trimming.
        QTest::newRow("name trimmed to 12") << with([&](auto &f) { f.name = u' ' + twelve + u' '; }) << "";
        QTest::newRow("apostrophe in name") << with([](auto &f) { f.name = QStringLiteral("O'Neil"); }) << "姓名中有符号";
        QTest::newRow("symbol before length") << with([](auto &f) { f.name = QStringLiteral("王,"); }) << "姓名中有符号";
        // Hyphens are not among the refused symbols of a name, so this text is stored as it
        // stands.
        QTest::newRow("statement dashes in name") << with([](auto &f) { f.name = QStringLiteral("张三--"); }) << "";
        QTest::newRow("no gender") << with([](auto &f) { f.gender.clear(); }) << "性别没有选择";
        QTest::newRow("other gender") << with([](auto &f) { f.gender = QStringLiteral("男的"); }) << "性别填写错误";
        QTest::newRow("phone of 7") << with([](auto &f) { f.tel = QStringLiteral("8800123"); }) << "";
        QTest::newRow("phone of 8") << with([](auto &f) { f.tel = QStringLiteral("88001234"); }) << "";
        QTest::newRow("phone of 10") << with([](auto &f) { f.tel = QStringLiteral("1380000123"); }) << "电话号码为7位、8位或11位";
        QTest::newRow("phone of 12") << with([](auto &f) { f.tel = QStringLiteral("138000012345"); }) << "电话号码为7位、8位或11位";
        QTest::newRow("phone with full stop") << with([](auto &f) { f.tel = QStringLiteral("1380.001234"); }) << "电话中有符号";
        // The text is 8 characters long, an accepted length. Only the check for digits can refuse
        // it.
        QTest::newRow("phone with statement text") << with([](auto &f) { f.tel = QStringLiteral("123 1 --"); }) << "电话号码只能填写数字";
        // A hyphen is reported as a non-digit, while the full stop two rows up is reported as a
        // symbol. Both texts have 11 characters, so length plays no part.
        QTest::newRow("phone with hyphen") << with([](auto &f) { f.tel = QStringLiteral("138-0000123"); }) << "电话号码只能填写数字";
        QTest::newRow("phone with letters") << with([](auto &f) { f.tel = QStringLiteral("1380000abcd"); }) << "电话号码只能填写数字";
        QTest::newRow("empty age is 0") << with([](auto &f) { f.age.clear(); }) << "";
        QTest::newRow("age 100") << with([](auto &f) { f.age = QStringLiteral("100"); }) << "";
        QTest::newRow("age 101") << with([](auto &f) { f.age = QStringLiteral("101"); }) << "年龄不能大于100岁";
        // The value does not fit a 32-bit integer. It must be reported as too old, not as text
        // that is no number.
        QTest::newRow("age past an integer") << with([](auto &f) { f.age = QStringLiteral("99999999999"); }) << "年龄不能大于100岁";
        QTest::newRow("negative age") << with([](auto &f) { f.age = QStringLiteral("-5"); }) << "年龄只能填写数字";
        QTest::newRow("age with letters") << with([](auto &f) { f.age = QStringLiteral("3a"); }) << "年龄只能填写数字";
        // A percent sign gets the symbol message, whereas the letter in 3a gets the digits
        // message.
        QTest::newRow("age with symbol") << with([](auto &f) { f.age = QStringLiteral("5%"); }) << "年龄中有符号";
        QTest::newRow("address of 30") << with([&](auto &f) { f.address = thirty; }) << "";
        QTest::newRow("address of 31") << with([&](auto &f) { f.address = thirty + u'路'; }) << "地址不能超过30个字";
        QTest::newRow("comma in address") << with([](auto &f) { f.address = QStringLiteral("城关镇,1号"); }) << "地址中有符号";
        QTest::newRow("empty address") << with([](auto &f) { f.address.clear(); }) << "";
        // Both fields are wrong here, and the one message returned must be the name's.
        QTest::newRow("name checked before phone") << with([](auto &f) { f.name = QStringLiteral("王"); f.tel = QStringLiteral("1"); }) << "姓名不正确";
    }
    void firstFaultyFieldIsNamed()
    {
        QFETCH(PatientFields, fields);
        QFETCH(QString, message);
        const Result<records::PatientEntry> entry = records::checkPatient(fields);
        // A row with an empty message expects success, because a passed check has an empty error
        // text.
        QCOMPARE(entry.error(), message);
    }

    void entryIsStoredForm()
    {
        const Result<records::PatientEntry> entry = records::checkPatient(
            {QStringLiteral(" 李四 "), QStringLiteral("女"), QString(), QStringLiteral(" 13800000012 "), QStringLiteral(" 北街 ")});
        QVERIFY(entry);
        // The blanks around name, phone and address are gone, and the missing age has become 0.
        // The 12 is the phone's last four digits, 0012, as a number. The extra parentheses keep
        // the macro from splitting the braces at their commas.
        QCOMPARE(*entry, (records::PatientEntry{QStringLiteral("李四"), QStringLiteral("女"), 0, QStringLiteral("13800000012"),
                                                12, QStringLiteral("北街")}));
    }

    void phoneTailIsFourDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tail"); // -1: none
        QTest::newRow("last four") << "13800001234" << 1234;
        QTest::newRow("leading zeros") << "0012" << 12;
        QTest::newRow("three") << "123" << -1;
        // Four characters are not enough: each of them must be a digit.
        QTest::newRow("letter") << "12a4" << -1;
        QTest::newRow("statement text") << "1 --" << -1;
    }
    void phoneTailIsFourDigits()
    {
        QFETCH(QString, text);
        QFETCH(int, tail);
        // A tail lies between 0 and 9999, so -1 cannot be mistaken for one.
        QCOMPARE(records::phoneTail(text).value_or(-1), tail);
    }
};

QTEST_GUILESS_MAIN(TestPatientRules)
#include "tst_patientrules.moc"
