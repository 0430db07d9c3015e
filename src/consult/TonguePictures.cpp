/*
 * Finds the .jpg file for a picture name in m_dir, giving an empty path for an unsuitable name or
 * a missing file.
 */
#include "consult/TonguePictures.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

bool TonguePictures::isPlainName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")))
        return false;
    // A separator or colon could make the name a path that leaves m_dir.
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control;
    });
}

QString TonguePictures::fileOf(const QString &name) const
{
    if (!isPlainName(name))
        return {};
    const QString file = QDir(m_dir).filePath(name + QStringLiteral(".jpg"));
    return QFileInfo(file).isFile() ? file : QString();
}
