#pragma once

#include "print/PrintDocument.h"

#include <QSizeF>

class QPainter;

// The one layout of a printed page: the clinic and the kind of document
// centred at the top, the patient's particulars, the diagnosis, the items three
// to a line in columns ten characters wide, the usage lines, the food advice,
// and a footer with the amount, the doctor and the time of printing fixed to
// the bottom. Sizes follow the painter's device, so the preview, the printer,
// a picture and a PDF page show the same page at their own resolution.
class PrintLayout
{
public:
    // Draws the page onto `page` (the device's size in its own units).
    static void draw(QPainter &painter, QSizeF page, const PrintDocument &document);
};
