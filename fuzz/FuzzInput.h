#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The fuzzer's bytes as the text a stored column or file gives the program.
inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Ends the run with a finding when a property of a codec does not hold.
inline void fuzzCheck(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "property does not hold: %s\n", what);
        std::abort();
    }
}
