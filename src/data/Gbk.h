#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK), the single-byte form of Chinese text that enciphered
// columns and pinyin codes are computed from.
namespace Gbk {

// Characters code page 936 cannot represent become '?'.
QByteArray encode(QStringView text);
// Byte sequences that are not code page 936 become U+FFFD.
QString decode(QByteArrayView bytes);

} // namespace Gbk
