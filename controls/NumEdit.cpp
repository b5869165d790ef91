#include "controls/NumEdit.h"

#include "controls/NumberFormat.h"
#include "platform/LocaleSeparators.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

// Shortcuts that edit or move rather than type a character; the key filter lets them through.
bool isEditingShortcut(const QKeyEvent* event)
{
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll, QKeySequence::Delete, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
        if (event->matches(key))
            return true;
    return false;
}

QString formatWith(const DecimalNumber& number, const QString& picture)
{
    return formatNumber(number, picture, decimalSeparator(), thousandsSeparator());
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent), displayFormat_(QStringLiteral("#,###"))
{
    resize(121, 21);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLineEdit::setMaxLength(typingLimit_);
    connect(this, &QLineEdit::textChanged, this, &TNumEdit::changeStep);
}

long double TNumEdit::Value() const
{
    return value_;
}

void TNumEdit::setValue(long double value)
{
    setFormattedText(formatWith(decimalFromLongDouble(value), displayFormat_));
}

bool TNumEdit::Decimal() const
{
    return decimal_;
}

void TNumEdit::setDecimal(bool on)
{
    decimal_ = on;
    const qsizetype point = displayFormat_.indexOf(u'.');
    if (on && point < 0)
        displayFormat_ += QStringLiteral(".##");
    else if (!on && point >= 0)
        displayFormat_.truncate(point);
}

QString TNumEdit::DisplayFormat() const
{
    return displayFormat_;
}

void TNumEdit::setDisplayFormat(const QString& picture)
{
    displayFormat_ = picture;
    decimal_ = picture.contains(u'.');
    setFormattedText(formatWith(readNumberText(text(), decimalSeparator()), displayFormat_));
}

void TNumEdit::setMaxLength(int length)
{
    typingLimit_ = length;
    fitLimitToText();
}

bool TNumEdit::acceptsTyped(QChar c) const
{
    return c == u'\b' || (c >= u'0' && c <= u'9') || (decimal_ && c == decimalSeparator());
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    // Keys without a character (Delete, arrows, Home, End) and editing shortcuts pass;
    // of typed characters only digits, Backspace and the decimal separator do.
    const QString typed = event->text();
    if (typed.isEmpty() || isEditingShortcut(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString accepted;
    int rejected = 0;
    for (const QChar c : typed) {
        if (acceptsTyped(c))
            accepted += c;
        else
            ++rejected;
    }
    if (rejected == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!accepted.isEmpty())
        insert(accepted.remove(u'\b'));
    for (int i = 0; i < rejected; ++i)
        emit OnInputError(this);
}

// QLineEdit cuts any text to maxLength(), so the limit is raised for a longer formatted
// text and brought back to the typing limit once the text is shorter again.
void TNumEdit::setFormattedText(const QString& newText)
{
    if (newText.size() > maxLength())
        QLineEdit::setMaxLength(newText.size());
    setText(newText);
    fitLimitToText();
}

void TNumEdit::fitLimitToText()
{
    const int limit = std::max<int>(typingLimit_, text().size());
    if (maxLength() != limit)
        QLineEdit::setMaxLength(limit); // never below the text's length, so the text stays whole
}

void TNumEdit::changeStep()
{
    // Setting the text below comes back here; that pass would find the text in form.
    if (inChangeStep_)
        return;
    inChangeStep_ = true;

    const QString present = text();
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const QChar separator = decimalSeparator();

    const DecimalNumber number = readNumberText(present, separator);
    value_ = number.toLongDouble();

    QString formatted = formatWith(number, displayFormat_);
    if (decimal_) {
        // Keep a separator just typed, or a first "0" typed after it.
        const QString separatorZero = QString(separator) + u'0';
        const qsizetype point = present.indexOf(separator);
        if (point >= 0 && point == present.size() - 1)
            formatted += separator;
        else if (present.size() >= 2 && present.indexOf(separatorZero) == present.size() - 2)
            formatted += separatorZero;
    }
    if (formatted != present) {
        setFormattedText(formatted);
        // Value is what the text now shows, as a second pass over it would read it.
        value_ = readNumberText(formatted, separator).toLongDouble();
    } else
        fitLimitToText();
    // The caret keeps its distance from the end of the text.
    setCursorPosition(std::max(0, caret + int(formatted.size() - present.size())));

    inChangeStep_ = false;
    emit OnChange(this);
}
