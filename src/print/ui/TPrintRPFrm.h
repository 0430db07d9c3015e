// 处方打印 — renders `PrintDocument` (from `VisitDocuments`)
#pragma once

#include "data/Result.h"
#include "print/PrintDocument.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// The print preview "处方打印": the page as it will print, with the paper
// (A5 or A4), "打印" on the default printer, "保存图片" into the picture
// folder and "导出PDF". The page shown, the printed one and the files are drawn
// by one layout from the same document.
class TPrintRPFrm : public QDialog
{
    Q_OBJECT
public:
    // Pictures are saved into `pictureFolder`; the paper is read from and
    // remembered through the two functions (the settings file).
    TPrintRPFrm(QString pictureFolder, std::function<QString()> readPaper, std::function<void(const QString &)> writePaper,
                QWidget *parent = nullptr);

    // ShowPrintRPFrm: draws the document and shows the window (not modal).
    void showDocument(const PrintDocument &document);
    const PrintDocument &document() const { return m_document; }
    Paper paper() const { return m_paper; }
    const QImage &picture() const { return m_picture; }

    // "打印": false, after telling the user why, when nothing was printed.
    bool print();
    // "保存图片": the path of the saved picture.
    Result<QString> savePicture();
    Result<void> exportPdf(const QString &path);

private:
    void setPaper(Paper paper);
    void render();
    void askAndExportPdf();

    QString m_pictureFolder;
    std::function<void(const QString &)> m_writePaper;
    PrintDocument m_document;
    Paper m_paper = Paper::A5;
    QImage m_picture;

    QLabel *Img;
    QComboBox *cbbPaper;
    QPushButton *btnAdd;
    QPushButton *RzButton1;
    QPushButton *btnPdf;
};
