// The content pieces of a visit: each "&"-separated part read as a herbal prescription and as
// a therapy order; a piece that reads is written and read again to the same value.
#include "FuzzInput.h"

#include "catalogue/ContentCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString visit = fuzzText(data, size);
    for (const QString &piece : visit.split(u'&')) {
        if (const std::optional<content::HerbPiece> herbs = content::readHerbs(piece); herbs && !herbs->items.isEmpty())
            fuzzCheck(content::readHerbs(content::write(*herbs)) == herbs, "herbal prescription round trip");
        if (const std::optional<content::TherapyPiece> order = content::readTherapy(piece); order && !order->items.isEmpty()) {
            content::TherapyPiece expected = *order;
            expected.method.remove(u' '); // the writer keeps no blanks in the method
            fuzzCheck(content::readTherapy(content::write(*order)) == expected, "therapy order round trip");
        }
        content::cleaned(piece);
    }
    return 0;
}
