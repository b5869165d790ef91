/*
 * Checks conversion between QString and code page 1254 bytes: Turkish letters go both ways, each
 * character without a byte in the code page becomes one '?', and all 256 byte values come back
 * unchanged after a decode and re-encode.
 */
#include "platform/Cp1254.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1254, TurkishLettersRoundTrip)
{
    const QString letters = QStringLiteral("ğüşıöçĞÜŞİÖÇ");
    const QByteArray bytes = toCp1254(letters);
    EXPECT_EQ(bytes, QByteArray("\xF0\xFC\xFE\xFD\xF6\xE7\xD0\xDC\xDE\xDD\xD6\xC7"));
    EXPECT_EQ(fromCp1254(bytes), letters);
}

TEST(Cp1254, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // A character outside the BMP is two QChars (a surrogate pair) yet yields a single '?', and a
    // lone surrogate yields one too. An embedded NUL passes through as a zero byte, so its
    // expected array is built with an explicit length of 3.
    const Case cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("abc"), "abc"},
        {QStringLiteral("€ 5"), "\x80 5"},
        {QStringLiteral("a中b"), "a?b"},
        {QStringLiteral("ş😀ş"), "\xFE?\xFE"},          // one "?" for a character outside the BMP
        {QStringLiteral("Ωx"), "?x"},
        {QString(QChar(0xD800)) + u'a', "?a"},           // lone surrogate
        {QString(QChar(0x0080)), "?"},                   // U+0080 is not in the code page
        {QStringLiteral("a") + QChar(0) + u'b', QByteArray("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(toCp1254(c.text), c.bytes);
    }
}

TEST(Cp1254, EveryByteValueRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromCp1254(all);
    EXPECT_EQ(text.size(), 256);
    // Bytes 0x81 and 0x9E decode to the code point with the same number, so they still round-trip
    // at the end.
    EXPECT_EQ(text[0x81], QChar(0x81));
    EXPECT_EQ(text[0x9E], QChar(0x9E));
    // Byte 0x80 decodes to U+20AC, so U+0080 has no byte of its own and encodes to '?' in the
    // table above.
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(toCp1254(text), all);
}

} // namespace
