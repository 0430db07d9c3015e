// 舌象图片 — renders `TonguePictures`
#pragma once

#include "consult/TonguePictures.h"
#include "widgets/TBaseFrm.h"

class QLabel;

// The picture window of a tongue finding: its name as the title and its
// picture from the program's folder; without a picture only the title shows.
class TTonguePicFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TTonguePicFrm(const TonguePictures &pictures, QWidget *parent = nullptr);

    // Shows the picture of the named finding (hidden when there is none).
    void showTongue(const QString &name);
    const QString &Tongue() const { return m_tongue; }

private:
    TonguePictures m_pictures;
    QString m_tongue;
    QLabel *imgTongue;
};
