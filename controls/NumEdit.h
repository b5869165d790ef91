#pragma once
#include <QLineEdit>
#include <QString>

// Edit field for a number that is not negative: right-aligned, accepts digits (and the
// locale's decimal separator when Decimal() is on), re-formats its text with DisplayFormat()
// after every change and keeps the number shown in Value().
//
// maxLength() (20 at creation) limits what the operator types or pastes; a re-formatted
// text may be longer, and then further typing is refused until characters are deleted.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool Decimal READ Decimal WRITE setDecimal)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE setDisplayFormat)

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    long double Value() const;
    // Shows the number by the display format; Value() then reads what the text shows.
    void setValue(long double value);
    bool Decimal() const;
    // Appends ".##" to the display format or cuts its decimals; the text is not re-formatted.
    void setDecimal(bool on);
    QString DisplayFormat() const;
    // Sets Decimal() to whether the picture has a "." and re-formats the text.
    void setDisplayFormat(const QString& picture);

    // Like QLineEdit's: limits typing and pasting only, never the re-formatted text.
    void setMaxLength(int length);

signals:
    void OnInputError(QObject* sender);   // once per rejected character, after dropping it
    void OnChange(QObject* sender);       // at the end of every change step

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool acceptsTyped(QChar c) const;
    void changeStep();
    void setFormattedText(const QString& text);
    void fitLimitToText();

    long double value_ = 0;
    bool decimal_ = false;
    QString displayFormat_;
    int typingLimit_ = 20;
    bool inChangeStep_ = false;
};
