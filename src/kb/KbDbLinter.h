#pragma once

#include "kb/KbProblem.h"

class DbConnection;
class TextCipher;

namespace kb {

// Checks built knowledge databases as the program will read them: enciphered
// columns decipher, pinyin initials and lengths fit the names, every coded
// rule string, herb list and group rule has its shape and names what exists.
// Problems name the database and the table row.
void lintLocalDb(DbConnection &local, const QString &label, const TextCipher &cipher, Problems &problems);
void lintCatalog(DbConnection &central, DbConnection &local, const QString &label, const TextCipher &cipher, Problems &problems);

} // namespace kb
