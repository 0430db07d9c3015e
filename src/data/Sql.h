#pragma once

#include <QString>
#include <QVariantList>

// One statement with its values. The text uses positional "?" placeholders; values
// are always bound, never spliced into the text. Identifiers that need quoting are
// written in square brackets ([user], [OR]); the gateway turns them into the
// server's own quoting.
struct Sql
{
    Sql(QString text, QVariantList params = {})
        : text(std::move(text))
        , params(std::move(params))
    {
    }
    Sql(const char *text)
        : text(QString::fromUtf8(text))
    {
    }

    QString text;
    QVariantList params;
};
