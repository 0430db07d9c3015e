#pragma once

#include "kb/KbModel.h"

#include <QImage>

// Draws one stylised tongue: an open mouth with the tongue lying out of it, in
// the body colour of the picture, with its coating and marks. The same picture
// description always gives the same image.
QImage drawTongue(const kb::TonguePicture &picture, const QSize &size = QSize(360, 300));
