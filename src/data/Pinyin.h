#pragma once

#include <QByteArray>
#include <QString>

// Pinyin initials of Chinese text, from the code page 936 (GB2312) codes of its
// characters: 黄芩 gives "HQ". Initials are upper-case A to Z without I, U and V.

// The initials of a whole text: ASCII (code points up to 128) is kept as it is,
// every other character gives its initial, or defaultValue when it has none.
QString GetHZPYStr(const QString &str, const QString &defaultValue = {});

// The initial of one character: the level-1 code range first, then the
// exception rows, then defaultValue.
QString GetHZPY(const QString &hz, const QString &defaultValue = {});

// The initial whose level-1 range holds the code of the first two bytes
// (first byte × 256 + second; a missing byte counts as 0); empty outside them.
QString GetHZPy1(const QByteArray &hz);

// The alphabetically first initial whose exception row holds hz; empty if none.
QString GetHZPy2(const QString &hz);
