// The registration dialog of the front desk: its searches, choosing a patient,
// new patients under the clinic's limits, and the visit it registers with the
// doctor chosen there, handed over by its outpatient number.
#include "PanelFixture.h"

#include "records/RegistrationForm.h"
#include "records/ui/TRegAddFrm.h"
#include "support/Widgets.h"
#include "widgets/Look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QInputMethodEvent input;
    input.setCommitString(text);
    QApplication::sendEvent(edit, &input);
}

// The dialog shown over a session, with its form.
struct Dialog
{
    explicit Dialog(PanelFixture &f)
        : form(f.session, [&f] { return f.now; })
        , window(f.session, form)
        , registered(&form, &records::RegistrationForm::registered)
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        tel = child<QLineEdit>(&window, QStringLiteral("edtTel"));
        name = child<QLineEdit>(&window, QStringLiteral("edtPatName"));
        age = child<QLineEdit>(&window, QStringLiteral("edtAge"));
        address = child<QLineEdit>(&window, QStringLiteral("edtAddress"));
        male = child<QCheckBox>(&window, QStringLiteral("chkMale"));
        female = child<QCheckBox>(&window, QStringLiteral("chkFemale"));
        doctor = child<QComboBox>(&window, QStringLiteral("cbbDr"));
        grid = child<QTableView>(&window, QStringLiteral("sgPat"));
        list = child<QWidget>(&window, QStringLiteral("pnlLst"));
    }

    void save() { QTest::mouseClick(child<QLabel>(&window, QStringLiteral("pnlSave")), Qt::LeftButton); }
    void chooseRow(int row) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center()); }

    records::RegistrationForm form;
    TRegAddFrm window;
    QSignalSpy registered;
    QLineEdit *tel, *name, *age, *address;
    QCheckBox *male, *female;
    QComboBox *doctor;
    QTableView *grid;
    QWidget *list;
};

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { look::apply(*qApp); }
    void initTestCase_data() { testsupport::addServerRows(); }

    // Four digits of the phone list the patients whose phone ends in them; a
    // fifth empties the list. A chosen patient is registered for the chosen
    // doctor, with the next ordinal.
    void chosenPatientIsRegisteredForTheChosenDoctor()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        const records::OpenedVisit earlier = f.patientWithVisit(QStringLiteral("张三"));
        f.patientWithVisit(QStringLiteral("李四"), QStringLiteral("13900001234"));
        f.patientWithVisit(QStringLiteral("王五"), QStringLiteral("13900005678"));
        Dialog d(f);
        QCOMPARE(d.window.title(), QStringLiteral("就诊登记"));
        QCOMPARE(d.doctor->count(), 3);
        QCOMPARE(d.doctor->itemText(0), QStringLiteral("不指定"));

        QTest::keyClicks(d.tel, QStringLiteral("123"));
        QVERIFY(!d.list->isVisible());
        QTest::keyClicks(d.tel, QStringLiteral("4"));
        QVERIFY(d.list->isVisible());
        QCOMPARE(d.grid->model()->rowCount(), 2);
        QTest::keyClicks(d.tel, QStringLiteral("5"));
        QVERIFY(!d.list->isVisible());
        d.tel->clear();
        QTest::keyClicks(d.tel, QStringLiteral("1234"));

        d.chooseRow(0); // names in code point order: 张 (U+5F20) before 李 (U+674E)
        QCOMPARE(d.name->text(), QStringLiteral("张三"));
        QCOMPARE(d.age->text(), QStringLiteral("40"));
        QVERIFY(!d.list->isVisible());
        QCOMPARE(d.form.chosenPatId(), earlier.patId);
        typeInto(d.name, QStringLiteral("张")); // no search once a patient is chosen
        QVERIFY(!d.list->isVisible());
        d.doctor->setCurrentIndex(2); // 李医师, id 8
        f.now = f.now.addSecs(30);
        d.save();
        QCOMPARE(d.registered.count(), 1);
        const QString number = d.registered.at(0).at(0).toString();
        QCOMPARE(f.visitValue(number, "drId").toInt(), 8);
        QCOMPARE(f.visitValue(number, "clinicTimes").toInt(), 2);
        QCOMPARE(f.visitValue(number, "patId").toLongLong(), earlier.patId);
        QVERIFY(!d.window.isVisible());
        QVERIFY(d.name->text().isEmpty() && d.tel->text().isEmpty());
        QCOMPARE(f.count("pat"), 3);
    }

    // A new patient: the clinic's limits, a gender box, no doctor yet.
    void newPatientIsStoredWithTheVisit()
    {
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        Dialog d(f);
        typeInto(d.name, QString(13, u'王'));
        QTest::keyClicks(d.tel, QStringLiteral("13700001111"));
        d.save();
        d.name->clear();
        typeInto(d.name, QStringLiteral("新病人"));
        QTest::mouseClick(d.male, Qt::LeftButton); // unchecks 男, no gender left
        d.save();
        QTest::mouseClick(d.female, Qt::LeftButton);
        QVERIFY(!d.male->isChecked());
        typeInto(d.address, QString(31, u'路'));
        d.save();
        d.address->clear();
        typeInto(d.address, QString(30, u'路'));
        d.save();
        QCOMPARE(f.messages.shown, QStringList({"姓名不正确", "性别没有选择", "地址不能超过30个字"}));
        QCOMPARE(d.registered.count(), 1);
        const QString number = d.registered.at(0).at(0).toString();
        QCOMPARE(f.visitValue(number, "drId").toInt(), 0);
        QCOMPARE(f.visitValue(number, "clinicTimes").toInt(), 1);
        const QList<records::Patient> stored = *f.service().findByPhoneTail(QStringLiteral("1111"));
        QCOMPARE(stored.value(0).name, QStringLiteral("新病人"));
        QCOMPARE(stored.value(0).gender, QStringLiteral("女"));
        QCOMPARE(stored.value(0).age, QStringLiteral("0"));
    }

    // A registered visit goes on to the consultation when the user attends it
    // (no doctor chosen yet, or the user); another doctor's stays at the desk.
    void registeredVisitGoesOnWhenTheUserAttendsIt_data()
    {
        QTest::addColumn<qint64>("doctorId");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("no doctor yet") << qint64(0) << true;
        QTest::newRow("the user") << qint64(7) << true;
        QTest::newRow("another doctor") << qint64(8) << false;
    }
    void registeredVisitGoesOnWhenTheUserAttendsIt()
    {
        QFETCH(qint64, doctorId);
        QFETCH(bool, takenOver);
        CY_SCRATCH_SERVER(s);
        PanelFixture f(s);
        records::RegistrationForm form(f.session, [&f] { return f.now; });
        QSignalSpy registered(&form, &records::RegistrationForm::registered);
        QSignalSpy takeOver(&form, &records::RegistrationForm::takeOverRequested);
        const std::optional<records::OpenedVisit> visit = form.registerVisit(
            {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("40"), QStringLiteral("13800001234"), {}}, doctorId);
        QVERIFY(visit);
        QCOMPARE(f.visitValue(visit->outpatNum, "drId").toLongLong(), doctorId);
        QCOMPARE(registered.count(), 1);
        QCOMPARE(takeOver.count(), takenOver ? 1 : 0);
        if (takenOver)
            QCOMPARE(takeOver.at(0).at(0).toString(), visit->outpatNum);
    }
};

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
