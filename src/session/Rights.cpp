#include "session/Rights.h"

#include "data/DelimitedText.h"
#include "session/LoginState.h"

namespace rights {

bool holds(const QString &rightsString, const QString &right)
{
    for (const QString &entry : splitDelimited(rightsString, QLatin1Char(','))) {
        // "caption:flag": the flag is the last character, the caption ends two before it.
        if (entry.size() >= 2 && entry.chopped(2) == right)
            return entry.back() == QLatin1Char('1');
    }
    return false;
}

bool holds(const LoginState &login, const QString &right)
{
    return login.type == 1 || holds(login.power, right);
}

} // namespace rights
