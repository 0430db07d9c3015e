/*
 * Checks the text cipher from the inside out: first the conversion between text and GBK bytes,
 * then the enciphering of those bytes to hexadecimal and the way back. Fixed vectors pin the exact
 * output, so stored values stay readable, while round trips only ask that the text survives. The
 * remaining tests mark the limits: text after a zero character is lost, input that is not whole
 * hexadecimal blocks gives nothing, and another key gives another result. One cipher with the
 * default key serves the tests, joined by a second one where keys are compared.
 */
#include "data/AppSettings.h"
#include "data/Gbk.h"
#include "data/TextCipher.h"

#include <QTest>

// Expected hexadecimal computed independently with
//   iconv -t CP936 | (zero-pad to 16) | openssl enc -aes-256-ecb -nopad -K <key bytes> | xxd -p
class TestCipher : public QObject
{
    Q_OBJECT

private:
    const TextCipher m_cipher{AppSettings::DefaultCipherKey};

private Q_SLOTS:
    void gbkConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Kept apart from the input because encoding can lose characters: what the code page lacks
        // comes back as a question mark.
        QTest::addColumn<QString>("decoded");
        QTest::newRow("ascii") << QStringLiteral("Abc 12") << QByteArray("Abc 12") << QStringLiteral("Abc 12");
        QTest::newRow("chinese") << QStringLiteral("黄芩") << QByteArray("\xBB\xC6\xDC\xCB") << QStringLiteral("黄芩");
        // The emoji takes two UTF-16 units but yields one question mark, so replacement goes by
        // character and not by unit.
        QTest::newRow("not in code page") << QStringLiteral("a한b😀c") << QByteArray("a?b?c") << QStringLiteral("a?b?c");
        // A high surrogate without its partner is replaced alone; the x after it must not be
        // swallowed as its second half.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x") << QStringLiteral("?x");
    }
    void gbkConversion()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        QCOMPARE(Gbk::encode(text), bytes);
        QCOMPARE(Gbk::decode(bytes), decoded);
    }

    void gbkDecodeReplacesBrokenBytes()
    {
        // A lead byte with a bad trail byte, then a lead byte cut off at the end.
        QCOMPARE(Gbk::decode(QByteArray("\x81\x20" "a\xBB")), QStringLiteral("\uFFFD a\uFFFD"));
    }

    void knownVectors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        // A text that fills its block exactly gets no padding block: 16 bytes give 32 digits, not
        // 64.
        QTest::newRow("16 bytes: one block") << QStringLiteral("ABCDEFGHIJKLMNOP")
                                             << QStringLiteral("E1B2BF8864B23FE4523D4302673401DB");
        // The 17th byte opens a second block, filled up with 15 zeros. The first 32 digits equal
        // the row above because each block is enciphered on its own.
        QTest::newRow("17 bytes: two blocks") << QStringLiteral("ABCDEFGHIJKLMNOPQ")
                                              << QStringLiteral("E1B2BF8864B23FE4523D4302673401DB555530749B9608A7E4AF82D24DC1BBBD");
        // Length counts in GBK bytes: two characters make four bytes, and twelve zeros fill the
        // block.
        QTest::newRow("two characters: four bytes") << QStringLiteral("黄芩") << QStringLiteral("EFE4DC1EA925EC67EC0F8249E6A48DE3");
        QTest::newRow("formula name") << QStringLiteral("桂枝汤") << QStringLiteral("23DCDD33119C66AFCE028150E1AEA491");
        QTest::newRow("phone number") << QStringLiteral("13800138000") << QStringLiteral("311AED3A5E545B754327A56A24416E36");
        // Empty text gives empty output, and deciphering that gives an empty string, not the
        // missing value that rejected input gives.
        QTest::newRow("empty") << QString() << QString();
    }
    void knownVectors()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(m_cipher.EnCrypt(text), hex);
        QCOMPARE(m_cipher.EnCrypt(text), hex); // deterministic: lookups by enciphered value rely on it
        QCOMPARE(m_cipher.DeCrypt(hex), std::optional<QString>(text));
        // Output is in upper case, but lower-case digits are accepted on the way back.
        QCOMPARE(m_cipher.DeCrypt(hex.toLower()), std::optional<QString>(text));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one character") << QStringLiteral("芪");
        QTest::newRow("mixed") << QStringLiteral("张三 13800000000 北京市朝阳区1号");
        // Two full blocks carry no padding, so deciphering must also work when there is no zero to
        // cut at.
        QTest::newRow("32 bytes exactly") << QStringLiteral("0123456789abcdef0123456789ABCDEF");
        QTest::newRow("id list") << QStringLiteral("00012,00345|00678");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const QString hex = m_cipher.EnCrypt(text);
        // Each 16-byte block becomes 32 digits, so any other length would mean a partial block.
        QCOMPARE(hex.size() % 32, 0);
        QCOMPARE(m_cipher.DeCrypt(hex), std::optional<QString>(text));
    }

    void decipherCutsAtFirstZero()
    {
        // Padding zeros cannot be told from a zero inside the text, so "ab", zero, "cd" comes back
        // as "ab". Text to be enciphered must not contain one.
        const QString hex = m_cipher.EnCrypt(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
        QCOMPARE(m_cipher.DeCrypt(hex), std::optional<QString>(QStringLiteral("ab")));
    }

    void notHexadecimalGivesNothing_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::newRow("odd length") << QStringLiteral("E1B2BF8864B23FE4523D4302673401D");
        // Keeps the full 32 characters, so the wrong letter is the only reason to refuse it.
        QTest::newRow("non-hex character") << QStringLiteral("G1B2BF8864B23FE4523D4302673401DB");
        QTest::newRow("chinese") << QStringLiteral("黄芩");
        // The space replaces a digit and the length stays 32. QByteArray::fromHex skips such
        // characters, so decoding alone would not refuse it.
        QTest::newRow("space inside") << QStringLiteral("E1B2BF8864B23FE4 23D4302673401DB");
        QTest::newRow("not whole blocks") << QStringLiteral("E1B2BF88");
        // Six valid digits make only three bytes, so a plain number is refused for its length and
        // not deciphered into nonsense.
        QTest::newRow("plain text") << QStringLiteral("123456");
    }
    void notHexadecimalGivesNothing()
    {
        QFETCH(QString, hex);
        QCOMPARE(m_cipher.DeCrypt(hex), std::nullopt);
    }

    void otherKey()
    {
        const TextCipher other(QStringLiteral("another key"));
        QCOMPARE(other.EnCrypt(QStringLiteral("黄芩")), QStringLiteral("F179AC1DC94E88C3F00365809FB2F982"));
        QCOMPARE(other.DeCrypt(QStringLiteral("F179AC1DC94E88C3F00365809FB2F982")), std::optional<QString>(QStringLiteral("黄芩")));
        // Zero padding offers nothing to verify, so a wrong key may give garbage instead of no
        // value; the test therefore only demands that it is not the original text.
        QVERIFY(m_cipher.DeCrypt(QStringLiteral("F179AC1DC94E88C3F00365809FB2F982")) != std::optional<QString>(QStringLiteral("黄芩")));
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
