/*
 * Drives a TNumEdit in a shown window under the Turkish locale and checks how each key, paste and
 * setter leaves its text, Value, caret and maxLength. The fixture sets the locale before creating
 * the field and restores the C locale afterwards. Its helpers either type keys one at a time,
 * recording the text after each, or paste through the clipboard with Ctrl+V. After any change the
 * text is reformatted, and the caret keeps its distance from the end of the text.
 */
#include "controls/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A field in a shown window, in the Turkish locale ("," decimals, "." thousands).
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        edit = new TNumEdit(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
    }
    // Restores the C locale so later tests do not inherit the Turkish separators.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Types the characters one by one and returns the text after each.
    std::vector<QString> type(const QString& keys)
    {
        std::vector<QString> texts;
        for (const QChar c : keys) {
            QTest::keyClick(edit, c.toLatin1());
            texts.push_back(edit->text());
        }
        return texts;
    }

    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    QWidget window;
    TNumEdit* edit = nullptr;
};

TEST_F(NumEditTest, StartsEmptyRightAlignedWithTheDefaultFormat)
{
    // Built without a parent and never shown, so only the defaults under the Turkish locale are
    // read.
    const TNumEdit fresh;
    EXPECT_EQ(fresh.text(), "");
    EXPECT_EQ(fresh.Value(), 0);
    EXPECT_FALSE(fresh.Decimal());
    EXPECT_EQ(fresh.DisplayFormat(), "#,###");
    EXPECT_EQ(fresh.maxLength(), 20);
    EXPECT_TRUE(fresh.alignment() & Qt::AlignRight);
    EXPECT_EQ(fresh.size(), QSize(121, 21));
}

TEST_F(NumEditTest, TypedDigitsAreReformattedAsTheyCome)
{
    const struct {
        bool decimal;
        const char* keys;
        // One entry per key; a key that leaves the text unchanged repeats the previous entry. With
        // two decimals allowed, "12,0" stays as typed while "12,00" becomes "12" and "12,50"
        // becomes "12,5": the zeros that the "#" placeholders drop only vanish once the second
        // decimal arrives.
        std::vector<QString> texts;
        long double value;
    } cases[] = {
        {false, "0", {""}, 0},
        {false, "05", {"", "5"}, 5},
        {false, "1234", {"1", "12", "123", "1.234"}, 1234},
        {false, "1234567", {"1", "12", "123", "1.234", "12.345", "123.456", "1.234.567"}, 1234567},
        {true, "12,05", {"1", "12", "12,", "12,0", "12,05"}, 12.05L},
        {true, "12,50", {"1", "12", "12,", "12,5", "12,5"}, 12.5L},
        {true, "12,00", {"1", "12", "12,", "12,0", "12"}, 12},
        {true, "12,5,", {"1", "12", "12,", "12,5", "12,5"}, 12.5L},
        {true, ",5", {",", ",5"}, 0.5L},
        {true, "0,", {"", ","}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.decimal ? "decimal " : "") << c.keys);
        // Each case starts from an empty field, and the spy is made afresh so it counts only this
        // case's errors.
        edit->clear();
        edit->setDecimal(c.decimal);
        QSignalSpy errors(edit, &TNumEdit::OnInputError);
        EXPECT_EQ(type(QString::fromLatin1(c.keys)), c.texts);
        EXPECT_EQ(edit->Value(), c.value);
        // The caret ends at the end of the text even after separators were inserted before it.
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
        EXPECT_EQ(errors.size(), 0);
    }
}

TEST_F(NumEditTest, RejectedKeysAreDroppedAndReportedOnce)
{
    const struct {
        bool decimal;
        Qt::Key key;
        char character;
    } cases[] = {
        {false, Qt::Key_A, 'a'},
        {false, Qt::Key_Comma, ','},
        {false, Qt::Key_Minus, '-'},
        {false, Qt::Key_Space, ' '},
        {false, Qt::Key_Period, '.'},
        {false, Qt::Key_Return, '\r'},
        {false, Qt::Key_Escape, 0},
        {true, Qt::Key_Period, '.'},      // the full stop is the thousands separator here
        {true, Qt::Key_Plus, '+'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.decimal ? "decimal " : "") << int(c.key));
        edit->setDecimal(c.decimal);
        edit->setText("1.234");
        edit->setCursorPosition(5);
        QSignalSpy errors(edit, &TNumEdit::OnInputError);
        QSignalSpy changes(edit, &TNumEdit::OnChange);
        // Keys with a character are sent with it so the field gets key text; Escape has none and
        // goes as a bare key.
        if (c.character)
            QTest::keyClick(edit, c.character);
        else
            QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->text(), "1.234");
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(changes.size(), 0);
        ASSERT_FALSE(errors.isEmpty());
        // The error signal carries the field itself as its first argument.
        EXPECT_EQ(errors[0][0].value<QObject*>(), edit);
    }
}

TEST_F(NumEditTest, EditingKeysStillWorkAndTheCaretKeepsItsDistanceFromTheEnd)
{
    edit->setText("1.234");

    // Backspace over the thousands separator: it comes back, the caret stays after it.
    edit->setCursorPosition(2);
    // With the caret at 2 it sits just after the ".", so Backspace removes the "." and
    // reformatting puts it back.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "1.234");
    EXPECT_EQ(edit->cursorPosition(), 2);

    // Delete at the start removes the 1; the caret cannot go before the start.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "234");
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(edit->Value(), 234);

    // A digit typed in the middle: the caret stays before the same "34".
    edit->setCursorPosition(1);
    // The caret sits between "2" and "34", two characters from the end. "2534" reformats to
    // "2.534", and two from its end is position 3.
    QTest::keyClick(edit, '5');
    EXPECT_EQ(edit->text(), "2.534");
    EXPECT_EQ(edit->cursorPosition(), 3);

    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 4);

    // Copy and paste over a selection.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "2.534");
    QTest::keyClick(edit, Qt::Key_End);
    // Pasting "9" at the end gives the digits 25349, shown as "25.349".
    paste("9");
    EXPECT_EQ(edit->text(), "25.349");
}

TEST_F(NumEditTest, PastedTextIsCleanedByTheChangeStep)
{
    const struct {
        const char* pasted;
        const char* text;
        long double value;
    } cases[] = {
        {"12a3", "123", 123},
        {"-5", "5", 5},
        {"1,5", "2", 2},             // the decimal part is read, then rounded away by the format
        {"abc", "", 0},
        {"1.234.567", "1.234.567", 1234567},
    };
    // One spy spans all cases, because pasted text is cleaned without raising any input error.
    QSignalSpy errors(edit, &TNumEdit::OnInputError);
    for (const auto& c : cases) {
        edit->clear();
        paste(QString::fromUtf8(c.pasted));
        EXPECT_EQ(edit->text(), c.text) << c.pasted;
        EXPECT_EQ(edit->Value(), c.value) << c.pasted;
    }
    EXPECT_EQ(errors.size(), 0);
}

TEST_F(NumEditTest, LongNumbersKeepEveryDigitAndRefuseMoreTyping)
{
    // Pasting is cut at 20 characters; the formatted text may then be longer.
    paste("1234567890123456789012345");
    // The 20 digits kept make 26 characters once grouped, more than the default maxLength of 20.
    EXPECT_EQ(edit->text(), "12.345.678.901.234.567.890");
    EXPECT_EQ(edit->Value(), 12345678901234567890.0L);
    QTest::keyClick(edit, '1');
    EXPECT_EQ(edit->text(), "12.345.678.901.234.567.890");

    // 16 digits take 21 characters; a 17th is refused until one is deleted.
    edit->clear();
    type("1111111111111111");
    EXPECT_EQ(edit->text(), "1.111.111.111.111.111");
    QTest::keyClick(edit, '2');
    EXPECT_EQ(edit->text(), "1.111.111.111.111.111");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "111.111.111.111.111");
    EXPECT_EQ(edit->maxLength(), 20);
    // After Backspace, 15 digits take 19 characters and the limit is back at 20. "2" makes 21
    // characters and raises the limit to 21, so "3" is refused.
    type("23");
    EXPECT_EQ(edit->text(), "1.111.111.111.111.112");
    EXPECT_EQ(edit->maxLength(), 21);

    edit->setValue(1e25L);
    EXPECT_EQ(edit->text(), "10.000.000.000.000.000.000.000.000");
    EXPECT_EQ(edit->Value(), 1e25L);
    edit->setValue(5);
    EXPECT_EQ(edit->text(), "5");
    EXPECT_EQ(edit->maxLength(), 20);
}

TEST_F(NumEditTest, ValueIsWhatTheFormattedTextShows)
{
    QSignalSpy changes(edit, &TNumEdit::OnChange);
    edit->setValue(1234.567L);
    // The "#,###" format rounds 1234.567 to 1235, and Value is read back from that text, not kept
    // from the argument.
    EXPECT_EQ(edit->text(), "1.235");
    EXPECT_EQ(edit->Value(), 1235);
    EXPECT_EQ(changes.size(), 1);

    edit->setValue(0.4L);
    // 0.4 rounds to zero, which "#" placeholders show as nothing.
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(edit->Value(), 0);

    edit->setText("1");
    EXPECT_EQ(edit->Value(), 1);
}

TEST_F(NumEditTest, DecimalFlagAndDisplayFormatFollowEachOther)
{
    edit->setText("12");
    edit->setDecimal(true);
    EXPECT_EQ(edit->DisplayFormat(), "#,###.##");
    edit->setDecimal(true);
    EXPECT_EQ(edit->DisplayFormat(), "#,###.##");
    type(",75");
    EXPECT_EQ(edit->text(), "12,75");

    // Turning decimals off cuts the format but leaves the text until the next change.
    edit->setDecimal(false);
    EXPECT_EQ(edit->DisplayFormat(), "#,###");
    EXPECT_EQ(edit->text(), "12,75");
    // The text is still read with its decimal separator, so Value stays 12.75.
    EXPECT_EQ(edit->Value(), 12.75L);

    // A new format re-formats the text at once and sets the flag from its ".".
    edit->setDisplayFormat("#,##0.00");
    EXPECT_TRUE(edit->Decimal());
    EXPECT_EQ(edit->text(), "12,75");
    edit->setDisplayFormat("0.000");
    // "0.000" forces three decimals and no grouping, so "12,75" gains a trailing zero.
    EXPECT_EQ(edit->text(), "12,750");
    edit->setDisplayFormat("#,###");
    EXPECT_FALSE(edit->Decimal());
    // Without decimals 12.75 rounds up to 13, and Value follows the new text.
    EXPECT_EQ(edit->text(), "13");
    EXPECT_EQ(edit->Value(), 13);
}

} // namespace
