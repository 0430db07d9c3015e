/*
 * Displays the clinic's record and, when the button is clicked, the picture of its licence. The
 * constructor only lays out empty boxes; loadClinic() fills them and has to be called by whoever
 * opens the window. Both reads create a ClinicInfo for the clinic of the current login, use it
 * once and run under a wait cursor. Nothing is written back.
 */
#include "admin/ui/TDpInfoFrm.h"

#include "admin/ClinicInfo.h"
#include "admin/ui/AdminControls.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

// Restores the cursor however the read ends.
struct BusyCursor
{
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
    // destructor provides it on early returns too.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

TDpInfoFrm::TDpInfoFrm(ClinicSession &session, QWidget *parent)
    : TBaseFrm(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("TDpInfoFrm"));
    setTitle(QStringLiteral("医疗机构"));
    setFixedSize(1095, 650);

    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(14);
    int row = 0;
    // Each tuple carries the address of the member to fill, so the loop both creates the box and
    // sets the pointer. The first entry names its type so that the others can be plain braces.
    for (auto [name, caption, target] : {std::tuple{"edtName", "机构名称", &edtName}, {"edtContactName", "联系人", &edtContactName},
                                         {"edtTel", "电话", &edtTel}, {"edtAddress", "地址", &edtAddress}}) {
        auto *label = new QLabel(QString::fromUtf8(caption), pnlBaseCenter);
        label->setFont(look::screenFont(14));
        fields->addWidget(label, row, 0, Qt::AlignRight);
        *target = edit(QString::fromUtf8(name));
        fields->addWidget(*target, row++, 1);
    }
    pnl19 = adminui::button(QStringLiteral("pnl19"), QStringLiteral("读取营执照图片"), pnlBaseCenter, 200);
    fields->addWidget(pnl19, row++, 1);
    // The four fields take rows 0 to 3 and the button row 4. Stretching the empty row 5 keeps them
    // together at the top.
    fields->setRowStretch(row, 1);

    imgBusinessLicense = new QLabel(pnlBaseCenter);
    imgBusinessLicense->setObjectName(QStringLiteral("imgBusinessLicense"));
    imgBusinessLicense->setFixedSize(694, 529);
    imgBusinessLicense->setAlignment(Qt::AlignCenter);
    look::setRole(imgBusinessLicense, look::Role::WorkArea);
    // A placeholder until a licence has been read, shown at its own size because scaling is still
    // off.
    imgBusinessLicense->setPixmap(look::glyph(look::Glyph::Picture, look::palette::Button, 64));

    auto *layout = new QHBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    layout->addLayout(fields);
    layout->addWidget(imgBusinessLicense, 0, Qt::AlignTop);
    connect(pnl19, &ClickLabel::clicked, this, &TDpInfoFrm::pnl19Click);
}

QLineEdit *TDpInfoFrm::edit(const QString &name)
{
    QLineEdit *box = adminui::field(name, pnlBaseCenter, 260);
    // The boxes are for reading only, as no method here stores their contents.
    box->setReadOnly(true);
    return box;
}

void TDpInfoFrm::loadClinic()
{
    BusyCursor busy;
    const Result<admin::Clinic> clinic = admin::ClinicInfo(m_session.db(), m_session.login().ShopId.toLongLong()).clinic();
    if (!clinic)
        return; // the edits stay as they were
    edtName->setText(clinic->name);
    edtContactName->setText(clinic->contactName);
    edtTel->setText(clinic->tel);
    edtAddress->setText(clinic->address);
}

void TDpInfoFrm::pnl19Click()
{
    BusyCursor busy;
    const Result<std::optional<QByteArray>> licence =
        admin::ClinicInfo(m_session.db(), m_session.login().ShopId.toLongLong()).licence();
    if (!licence) {
        ShowMessage(QStringLiteral("读取失败"));
        return;
    }
    // The read worked but the clinic has no picture stored: nothing is said and the label stays as
    // it is.
    if (!*licence)
        return;
    // The format is fixed, so data that is not a PNG gives a null image and is reported like a
    // failed read.
    const QImage picture = QImage::fromData(**licence, "PNG");
    if (picture.isNull()) {
        ShowMessage(QStringLiteral("读取失败"));
        return;
    }
    // Switched on only now, so that the placeholder is not stretched. The picture fills the whole
    // label and does not keep its proportions.
    imgBusinessLicense->setScaledContents(true);
    imgBusinessLicense->setPixmap(QPixmap::fromImage(picture));
}
