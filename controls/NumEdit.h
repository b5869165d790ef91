#pragma once
#include <QLineEdit>
#include <QString>

// Edit field for a number that is not negative: right-aligned, accepts digits (and the
// locale's decimal separator when Decimal() is on), re-formats its text with DisplayFormat()
// after every change and keeps the number shown in Value().
class TNumEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    long double Value() const;
    void setValue(long double value);
    bool Decimal() const;
    void setDecimal(bool on);
    QString DisplayFormat() const;
    void setDisplayFormat(const QString& picture);

signals:
    void OnInputError(QObject* sender);   // once per rejected character
    void OnChange(QObject* sender);       // at the end of every change step
};
