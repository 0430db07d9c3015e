#include "data/Gbk.h"

#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

constexpr const char *Utf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// One conversion descriptor per direction and thread: opening one costs far more
// than a short conversion, and the knowledge loader converts thousands of names.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
        // Without it every enciphered value and pinyin code would silently be wrong.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            qFatal("code page 936 conversion is unavailable (glibc gconv modules missing)");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as much as it can; returns false with errno set where it stopped.
    bool convert(const char *&in, size_t &inLeft, char *&out, size_t &outLeft)
    {
        return iconv(m_cd, const_cast<char **>(&in), &inLeft, &out, &outLeft) != size_t(-1);
    }

    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

Converter &encoder()
{
    thread_local Converter c("CP936", Utf16);
    return c;
}

Converter &decoder()
{
    thread_local Converter c(Utf16, "CP936");
    return c;
}

} // namespace

namespace Gbk {

QByteArray encode(QStringView text)
{
    // Code page 936 needs at most two bytes for one UTF-16 unit.
    QByteArray result(text.size() * 2, Qt::Uninitialized);
    Converter &c = encoder();
    c.reset();
    const char *in = reinterpret_cast<const char *>(text.utf16());
    size_t inLeft = size_t(text.size()) * 2;
    char *out = result.data();
    size_t outLeft = size_t(result.size());
    while (!c.convert(in, inLeft, out, outLeft)) {
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // Not representable (or a lone surrogate): one '?' for the whole character.
        const qsizetype unit = (text.size() * 2 - qsizetype(inLeft)) / 2;
        const bool pair = text[unit].isHighSurrogate() && unit + 1 < text.size() && text[unit + 1].isLowSurrogate();
        const size_t skip = pair ? 4 : 2;
        in += skip;
        inLeft -= skip;
        *out++ = '?';
        --outLeft;
        c.reset();
    }
    result.truncate(out - result.data());
    return result;
}

QString decode(QByteArrayView bytes)
{
    // Every character of code page 936 lies in the basic plane: at most one unit per byte.
    QString result(bytes.size(), Qt::Uninitialized);
    Converter &c = decoder();
    c.reset();
    const char *in = bytes.data();
    size_t inLeft = size_t(bytes.size());
    char *out = reinterpret_cast<char *>(result.data());
    size_t outLeft = size_t(result.size()) * 2;
    while (!c.convert(in, inLeft, out, outLeft)) {
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A byte that starts no valid character (or a truncated pair at the end).
        ++in;
        --inLeft;
        const char16_t replacement = QChar::ReplacementCharacter;
        memcpy(out, &replacement, 2);
        out += 2;
        outLeft -= 2;
        c.reset();
    }
    result.truncate((out - reinterpret_cast<char *>(result.data())) / 2);
    return result;
}

} // namespace Gbk
