#pragma once

#include <QString>

// A settings file in the classic INI form: [section] lines and key=value lines.
// Section and key names compare without regard to case. Every call opens the
// file, so a value written by one window (or by the other program sharing the
// file) is seen by the next reader at once; every write rewrites the file
// before it returns. The file is read and written as UTF-8.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // The stored text as a decimal integer; defaultValue when absent or not a number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Creates the file (not its folder) when missing. False when the file cannot be written.
    bool writeString(const QString &section, const QString &key, const QString &value);

private:
    QString m_path;
};
