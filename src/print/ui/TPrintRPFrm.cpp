/*
 * Shows one document as a picture and offers to print it, save the picture or export a PDF. The
 * document and the paper are the state everything works from: a change of either goes through
 * render(), which replaces both the stored picture and the one on screen. Printing and PDF export
 * start from the document again, while saving a picture writes the image last rendered. A document
 * has to be shown before the buttons have anything to work on.
 */
#include "print/ui/TPrintRPFrm.h"

#include "print/PrintFiles.h"
#include "print/ui/PagePrinter.h"
#include "widgets/MessageService.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString PrintErrorTitle = QStringLiteral("打印错误提示");

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFixedSize(100, 30);
    // In a dialog, push buttons are auto-default, so Enter could set off a print or an export.
    // This turns that off.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// readPaper is called once, here, and not kept. writePaper is kept, because it is called at each
// later choice of paper.
TPrintRPFrm::TPrintRPFrm(QString pictureFolder, std::function<QString()> readPaper,
                         std::function<void(const QString &)> writePaper, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_pictureFolder(std::move(pictureFolder))
    , m_writePaper(std::move(writePaper))
    , m_paper(printfiles::paperNamed(readPaper()))
{
    setObjectName(QStringLiteral("PrintRPFrm"));
    setWindowTitle(QStringLiteral("处方打印"));

    // The label has no parent yet; the scroll area takes ownership of it in setWidget().
    Img = new QLabel;
    Img->setObjectName(QStringLiteral("Img"));
    Img->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbImg"));
    scroll->setWidget(Img);
    // The label fills the visible area when the page is smaller than it, which lets the alignment
    // centre the page.
    scroll->setWidgetResizable(true);
    scroll->setFixedSize(600, 649);

    cbbPaper = new QComboBox(this);
    cbbPaper->setObjectName(QStringLiteral("cbbPaper"));
    cbbPaper->addItems({printfiles::paperName(Paper::A5), printfiles::paperName(Paper::A4)});
    // The remembered paper is selected before the signal is connected below, so opening the window
    // does not write the setting back.
    cbbPaper->setCurrentText(printfiles::paperName(m_paper));
    btnPdf = button(QStringLiteral("btnPdf"), QStringLiteral("导出PDF"), this);
    RzButton1 = button(QStringLiteral("RzButton1"), QStringLiteral("保存图片"), this);
    btnAdd = button(QStringLiteral("btnAdd"), QStringLiteral("打印"), this);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(new QLabel(QStringLiteral("纸张"), this));
    bar->addWidget(cbbPaper);
    bar->addStretch(1);
    bar->addWidget(btnPdf);
    bar->addWidget(RzButton1);
    bar->addWidget(btnAdd);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(scroll);
    layout->addLayout(bar);
    // The window keeps to the size its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbbPaper, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        // The preview is redrawn first, then the chosen name is remembered.
        setPaper(printfiles::paperNamed(name));
        m_writePaper(name);
    });
    connect(btnAdd, &QPushButton::clicked, this, &TPrintRPFrm::print);
    connect(RzButton1, &QPushButton::clicked, this, [this] {
        const Result<QString> saved = savePicture();
        ShowMessage(saved ? QStringLiteral("图片已保存：") + QDir::toNativeSeparators(*saved) : saved.error());
    });
    connect(btnPdf, &QPushButton::clicked, this, &TPrintRPFrm::askAndExportPdf);
}

void TPrintRPFrm::showDocument(const PrintDocument &document)
{
    // The picture is rendered before the window appears, so the page of an earlier document is not
    // shown. On an open window, raise() and activateWindow() bring it forward again.
    m_document = document;
    render();
    show();
    raise();
    activateWindow();
}

bool TPrintRPFrm::print()
{
    if (const Result<void> printed = pageprinter::print({m_document}, m_paper); !printed) {
        messages::service().showStandardMessage(QStringLiteral("打印出现错误，错误原因：") + printed.error(), PrintErrorTitle);
        return false;
    }
    return true;
}

Result<QString> TPrintRPFrm::savePicture()
{
    return printfiles::savePicture(m_picture, m_pictureFolder, m_document.header.outpatNum, QDateTime::currentDateTime());
}

Result<void> TPrintRPFrm::exportPdf(const QString &path)
{
    return printfiles::writePdf(path, {m_document}, m_paper);
}

void TPrintRPFrm::setPaper(Paper paper)
{
    // Drawing a page again is worth avoiding when the paper has not changed.
    if (paper == m_paper)
        return;
    m_paper = paper;
    render();
}

void TPrintRPFrm::render()
{
    m_picture = printfiles::render(m_document, m_paper);
    Img->setPixmap(QPixmap::fromImage(m_picture));
}

void TPrintRPFrm::askAndExportPdf()
{
    // The time comes first, so suggested names sort by date: an export on 5 March 2024 at 14:15:02
    // starts with "20240305-141502-", followed by the outpatNum.
    const QString suggested = QDir(m_pictureFolder).filePath(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-")) + m_document.header.outpatNum + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), suggested, QStringLiteral("PDF (*.pdf)"));
    // An empty path means the user cancelled, which is not reported as an error.
    if (path.isEmpty())
        return;
    const Result<void> written = exportPdf(path);
    ShowMessage(written ? QStringLiteral("已导出：") + QDir::toNativeSeparators(path) : written.error());
}
