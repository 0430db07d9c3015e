// Staff accounts on both servers: the checks of the staff form, the rights
// and commission strings, a login phone that belongs to one account of one
// clinic only, and the staff window's editor choosing, clearing and saving.
#include "AdminFixture.h"

#include "admin/StaffEditor.h"
#include "admin/StaffStore.h"
#include "session/Rights.h"

#include <QSignalSpy>
#include <QTest>

using admin::Commission;
using admin::StaffEditor;
using admin::StaffForm;
using admin::StaffMember;
using admin::StaffStore;

namespace {

// Gives a form that StaffStore::check accepts as it stands, so a test changes just the field it is
// about. The leading 0 is the id of an account not stored yet; savesAndReadsAccounts puts a stored
// id there to turn the same form into a change.
StaffForm form(const QString &phone, const QString &password = QStringLiteral("123456"))
{
    return {0, QStringLiteral("李医生"), QStringLiteral("男"), phone, password, QStringLiteral("10"),
            {QStringLiteral("诊疗/理疗"), QStringLiteral("收费")}, {{"0", "1000", "10"}, {"1000", "5000", "12.5"}},
            QStringLiteral("中医师")};
}

} // namespace

class TestStaff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // These are global data rows: Qt Test runs every test function once per server row, multiplied
    // by the function's own rows. The plain checks of forms and commissions are therefore repeated
    // too, although they never open a server.
    void initTestCase_data() { testsupport::addServerRows(); }

    void commissionRows_data()
    {
        QTest::addColumn<QList<QStringList>>("cells");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        using Rows = QList<QStringList>;
        QTest::newRow("two rows") << Rows{{"0", "1000", "10"}, {"1000", "5000", "12.5"}} << "" << "0,1000,10|1000,5000,12.5";
        // A row with an empty cell is dropped without a refusal, and the complete row before it is
        // still stored.
        QTest::newRow("empty cell ignored") << Rows{{"0", "1000", "10"}, {"1000", "", "20"}} << "" << "0,1000,10";
        QTest::newRow("upper below lower") << Rows{{"100", "50", "10"}} << "范围2要大于范围1" << "";
        // Both rows are in order by themselves. The refusal comes from comparing neighbours: the
        // second row starts at 0, below the first row's 1000. It shares its message with a row
        // whose upper bound is too low.
        QTest::newRow("lower bounds fall") << Rows{{"1000", "5000", "10"}, {"0", "1000", "5"}} << "范围2要大于范围1" << "";
        QTest::newRow("over 100 percent") << Rows{{"0", "1000", "120"}} << "分成比例不能大于100" << "";
        // Qt's text-to-double conversion accepts "nan" and "inf", so a check that trusts a
        // successful conversion would let this row and the next through. The refusal needs a test
        // for finite values as well.
        QTest::newRow("nan") << Rows{{"0", "1000", "nan"}} << "分成比例只能填写数字" << "";
        QTest::newRow("inf") << Rows{{"0", "inf", "10"}} << "分成比例只能填写数字" << "";
        QTest::newRow("statement text") << Rows{{"1 --", "1000", "10"}} << "分成比例只能填写数字" << "";
        QTest::newRow("negative percent") << Rows{{"0", "1000", "-5"}} << "分成比例只能填写数字" << "";
    }

    // The commission grid's rows are checked and stored as numbers only, so a
    // stored commission string always reads back as it was written.
    void commissionRows()
    {
        QFETCH(QList<QStringList>, cells);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        const Result<Commission> commission = Commission::fromCells(cells);
        QCOMPARE(commission.error(), refusal);
        // On a refusal there is no commission to read, so the stored text is compared for accepted
        // rows alone; the refused rows leave that column empty.
        if (commission) {
            QCOMPARE(commission->toStored(), stored);
            // Reading back is compared as parsed rows, not as text, so both directions of the
            // format have to agree. The row dropped for its empty cell must be missing on both
            // sides.
            QCOMPARE(Commission::fromStored(stored).rows(), commission->rows());
        }
    }

    void commissionOfFees_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("feesFen");
        QTest::addColumn<qint64>("commissionFen");
        QTest::newRow("inside the first row") << "0,1000,10|1000,5000,12.5" << 50000ll << 5000ll;
        // Bounds are in yuan and fees in fen. 3000 yuan gives 10% of the first 1000 (100 yuan)
        // plus 12.5% of the next 2000 (250 yuan), which is 350 yuan or 35000 fen.
        QTest::newRow("across two rows") << "0,1000,10|1000,5000,12.5" << 300000ll << 35000ll;
        // Fees above the last upper bound earn nothing more: 100 yuan from the first row and 12.5%
        // of 4000, which is 500, stay at 600 yuan although the fees are 9000.
        QTest::newRow("above every row") << "0,1000,10|1000,5000,12.5" << 900000ll << 60000ll;
        QTest::newRow("below the first row") << "100,1000,10" << 5000ll << 0ll;
        // 12.5% of 333 fen is 41.625 fen, which becomes 42. Cutting off the fraction would give
        // 41.
        QTest::newRow("rounded to the fen") << "0,1000,12.5" << 333ll << 42ll;
        QTest::newRow("no rows") << "" << 100000ll << 0ll;
        // Stored text that cannot be read counts as no rows and yields 0, without an error. The
        // first part has no numbers and the second has two cells instead of three.
        QTest::newRow("unreadable stored rows") << "a,b,c|0,1000" << 100000ll << 0ll;
    }

    // Each row's percentage applies to the part of the fees inside its range.
    void commissionOfFees()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, feesFen);
        QFETCH(qint64, commissionFen);
        QCOMPARE(Commission::fromStored(stored).on(Money::fromFen(feesFen)).fen(), commissionFen);
    }

    void formChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        // A single space counts as an empty name, so the check has to trim before it looks.
        QTest::newRow("name") << "name" << " " << "姓名没有填写";
        QTest::newRow("gender") << "gender" << "" << "性别没有填写";
        QTest::newRow("phone") << "phone" << "" << "电话没有填写";
        QTest::newRow("phone letters") << "phone" << "1380000abcd" << "电话只能填写数字";
        QTest::newRow("password") << "password" << "" << "密码没有填写";
        QTest::newRow("five characters") << "password" << "12345" << "密码长度不能小于6位";
        // The shortest password that passes, and the one row here without a refusal. It is the row
        // that reaches the phone comparison at the end of formChecks.
        QTest::newRow("six characters") << "password" << "123456" << "";
        QTest::newRow("fee decimal") << "fee" << "1.5" << "挂号费只能填写0或大于0";
        QTest::newRow("fee negative") << "fee" << "-1" << "挂号费只能填写0或大于0";
        QTest::newRow("fee nan") << "fee" << "nan" << "挂号费只能填写0或大于0";
        QTest::newRow("commission first") << "commission" << "0,1000,120" << "分成比例不能大于100";
    }

    void formChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        // The phone is typed with a space and a dash on purpose. The check must drop both before
        // it tests for digits, and the accepted member carries 13800001111.
        StaffForm f = form(QStringLiteral("138 0000-1111"));
        if (field == "name")
            f.name = typed;
        else if (field == "gender")
            f.gender = typed;
        else if (field == "phone")
            f.phone = typed;
        else if (field == "password")
            f.password = typed;
        else if (field == "fee")
            f.fee = typed;
        else {
            // The typed text becomes the three cells of a single row, here 0, 1000 and 120.
            // Clearing the name as well gives the form two faults, so the refusal shows which
            // check runs first.
            f.commission = {typed.split(',')};
            f.name.clear(); // the commission rows are checked first
        }
        const Result<StaffMember> member = StaffStore::check(f);
        QCOMPARE(member.error(), refusal);
        if (member)
            QCOMPARE(member->phone, QStringLiteral("13800001111"));
    }

    // A new account stores the rights of all eight captions and the commission;
    // changing it keeps its phone; the list deciphers the password.
    void savesAndReadsAccounts()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        StaffStore store(s.gateway(), f.cipher, 1, QStringLiteral("澄砚堂"));
        const Result<qint64> id = store.save(*StaffStore::check(form(QStringLiteral("13900000001"))));
        QVERIFY2(id, qPrintable(id.error()));
        // The two captions listed in the form are stored with 1 and the other six with 0. The
        // whole string is compared, so the order of the captions is part of the format.
        QCOMPARE(f.value("SELECT power FROM [user] WHERE id = ?", {*id}).toString(),
                 QStringLiteral("诊疗/理疗:1,药房管理:0,收费:1,理疗:0,价格维护:0,日报表:0,员工管理:0,年报表:0"));
        QCOMPARE(f.value("SELECT per FROM [user] WHERE id = ?", {*id}).toString(), QStringLiteral("0,1000,10|1000,5000,12.5"));
        QCOMPARE(f.value("SELECT pwd FROM [user] WHERE id = ?", {*id}).toString(), f.cipher.EnCrypt(QStringLiteral("123456")));
        QCOMPARE(f.value("SELECT shopName FROM [user] WHERE id = ?", {*id}).toString(), QStringLiteral("澄砚堂"));

        // The new password holds an apostrophe and two dashes, which must survive both the
        // statement and the cipher unchanged. The phone differs from the stored one to show that a
        // change ignores it.
        StaffForm changed = form(QStringLiteral("13900000009"), QStringLiteral("o'neil--1"));
        changed.id = *id;
        changed.rights = rights::all();
        QVERIFY(store.save(*StaffStore::check(changed)));
        const QList<StaffMember> members = *store.members();
        // The seed has already put another clinic's account into the same table, so a count of 1
        // also shows that the list is limited to the store's own clinic.
        QCOMPARE(members.size(), 1);
        QCOMPARE(members[0].phone, QStringLiteral("13900000001"));
        QCOMPARE(members[0].password, QStringLiteral("o'neil--1"));
        QVERIFY(rights::holds(members[0].power, rights::YearlyReport));
        QCOMPARE(members[0].commission.cells()[1], (QStringList{"1000", "5000", "12.5"}));

        // Another clinic cannot change this clinic's account.
        StaffStore other(s.gateway(), f.cipher, 2, QStringLiteral("杏林馆"));
        // The id exists, but not within clinic 2. The store reports it as missing, just as it
        // would an id that was never stored.
        QCOMPARE(other.save(*StaffStore::check(changed)).failure().kind, Failure::Kind::Missing);
    }

    // The login looks a phone up in every clinic, so a phone belongs to one
    // account only: refused in the same clinic and in another one.
    void phoneBelongsToOneAccount()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        StaffStore store(s.gateway(), f.cipher, 1, QStringLiteral("澄砚堂"));
        QVERIFY(store.save(*StaffStore::check(form(QStringLiteral("13900000001")))));
        // The spaces are gone after the check, so this is the same phone as the account above. The
        // own clinic and another clinic get different messages, since a user can find the
        // duplicate only in the own list.
        const Result<qint64> again = store.save(*StaffStore::check(form(QStringLiteral("139 0000 0001"))));
        QCOMPARE(again.error(), QStringLiteral("手机号码重复"));
        const Result<qint64> elsewhere = store.save(*StaffStore::check(form(AdminFixture::OtherClinicPhone)));
        QCOMPARE(elsewhere.error(), QStringLiteral("该手机号已注册"));
        QCOMPARE(elsewhere.failure().kind, Failure::Kind::UniqueViolation);
        // The two accounts are the seeded one of the other clinic and the first one saved here.
        // Both refused saves must have left no row behind.
        QCOMPARE(f.value("SELECT count(*) FROM [user]").toInt(), 2);

        // The database itself refuses a second account with the phone, whatever writes it.
        QVERIFY(!s.gateway().write(Sql("INSERT INTO [user] (shopId,userid) VALUES (3,?)", {AdminFixture::OtherClinicPhone})));
    }

    void editorSavesWhatTheFormHolds_data()
    {
        QTest::addColumn<bool>("choose"); // the clinic's account chosen first
        QTest::addColumn<bool>("clear");  // then "清除"
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("accounts");        // of the clinic afterwards
        QTest::addColumn<QString>("storedPhone"); // of the account saved; none when refused
        QTest::newRow("new account") << false << false << "13900000002" << "654321" << "保存成功" << 2 << "13900000002";
        // The typed phone ends in 02 but 01 is expected in the table, and the count stays at 1:
        // the chosen account was updated and its login phone left alone.
        QTest::newRow("chosen account changed, its phone kept")
            << true << false << "13900000002" << "654321" << "保存成功" << 1 << "13900000001";
        QTest::newRow("chosen, cleared: a new account") << true << true << "13900000002" << "654321" << "保存成功" << 2 << "13900000002";
        // After clearing, the form no longer stands for the chosen account. Its own phone is
        // therefore a duplicate here, whereas a change of that account would have kept it.
        QTest::newRow("phone of this clinic") << true << true << "13900000001" << "654321" << "手机号码重复" << 1 << "";
        QTest::newRow("phone of another clinic") << false << false << AdminFixture::OtherClinicPhone << "654321" << "该手机号已注册" << 1 << "";
        QTest::newRow("short password") << true << false << "13900000002" << "12345" << "密码长度不能小于6位" << 1 << "";
    }

    // Choosing an account shows it in the form; "清除" keeps what a new
    // colleague likely shares; a save adds an account while the form holds
    // none and changes the chosen one otherwise, then lists the accounts anew.
    void editorSavesWhatTheFormHolds()
    {
        QFETCH(bool, choose);
        QFETCH(bool, clear);
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, notice);
        QFETCH(int, accounts);
        QFETCH(QString, storedPhone);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        QVERIFY(StaffStore(s.gateway(), f.cipher, 1, QStringLiteral("澄砚堂")).save(*StaffStore::check(form(QStringLiteral("13900000001")))));
        auto clinic = f.session();
        StaffEditor editor(*clinic);
        // Both spies are attached before load(), so the counts below also prove that loading the
        // list neither changes the form nor raises a notice.
        QSignalSpy shown(&editor, &StaffEditor::formChanged);
        QSignalSpy notices(&editor, &StaffEditor::notice);
        editor.load();
        // The model offers a fixed number of rows, however few accounts there are. The rows after
        // the accounts are blank, which is why select() must cope with a row that has none.
        QCOMPARE(editor.model().rowCount(), admin::StaffListModel::ShownRows);
        QCOMPARE(editor.model().index(0, admin::StaffListModel::Phone).data().toString(), QStringLiteral("13900000001"));
        editor.select(1); // a row without an account
        QCOMPARE(shown.size(), 0);

        const StaffForm seeded = form(QStringLiteral("13900000001"));
        if (choose) {
            editor.select(0);
            QCOMPARE(shown.size(), 1);
            QVERIFY(editor.form().id != 0);
            QCOMPARE(editor.form().password, QStringLiteral("123456"));
            QCOMPARE(editor.form().rights, seeded.rights);
            QCOMPARE(editor.form().commission, seeded.commission);
            QCOMPARE(editor.form().fee, QStringLiteral("10"));
        }
        if (clear) {
            editor.startNew(editor.form());
            QCOMPARE(editor.form().id, 0);
            // The three texts are joined, so the result is empty only when name, phone and
            // password have all been cleared.
            QCOMPARE(editor.form().name + editor.form().phone + editor.form().password, QString());
            QCOMPARE(editor.form().rights, seeded.rights);
            QCOMPARE(editor.form().role, seeded.role);
        }
        // Where an account was chosen, the edits start from the editor's own form, cleared or not.
        // The commission checked in the table at the end must then have survived startNew().
        StaffForm typed = choose ? editor.form() : seeded;
        typed.id = 999; // the window does not know ids: the editor does
        typed.name = QStringLiteral("王护士");
        typed.phone = phone;
        typed.password = password;
        // save() returns true exactly for the rows that expect a stored phone. Either way it
        // raises one notice, which is the text the user sees.
        QCOMPARE(editor.save(typed), !storedPhone.isEmpty());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), notice);
        QCOMPARE(f.value("SELECT count(*) FROM [user] WHERE shopId = 1").toInt(), accounts);
        if (storedPhone.isEmpty())
            return;
        // After a save the editor's form carries the id of the stored account, for a new account
        // too, so these reads look at the row just written and not at the 999 passed in.
        QCOMPARE(f.value("SELECT userid FROM [user] WHERE id = ?", {editor.form().id}).toString(), storedPhone);
        QCOMPARE(f.value("SELECT name FROM [user] WHERE id = ?", {editor.form().id}).toString(), QStringLiteral("王护士"));
        QCOMPARE(f.value("SELECT per FROM [user] WHERE id = ?", {editor.form().id}).toString(), QStringLiteral("0,1000,10|1000,5000,12.5"));
        QVERIFY(rights::holds(f.value("SELECT power FROM [user] WHERE id = ?", {editor.form().id}).toString(), QStringLiteral("收费")));
        // The list is read anew by the save, and a new account stands after the older ones: row 1
        // when there are two accounts, row 0 when the single one was changed.
        QCOMPARE(editor.model().index(accounts - 1, admin::StaffListModel::Name).data().toString(), QStringLiteral("王护士"));
    }
};

// The editor, its model and the store need no window, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestStaff)
#include "tst_staff.moc"
