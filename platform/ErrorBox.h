#pragma once
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Shows the error box: caption, text, error icon and OK. Tests replace it to read what was shown.
class ErrorBoxPresenter {
public:
    virtual ~ErrorBoxPresenter() = default;
    virtual void show(QWidget* parent, const QString& caption, const QString& text) = 0;
};

// Installs a presenter (nullptr restores the message-box one); returns the previous one.
std::unique_ptr<ErrorBoxPresenter> setErrorBoxPresenter(std::unique_ptr<ErrorBoxPresenter> presenter);

// The box text: a full stop is appended when the last character sorts after ".".
QString errorBoxText(const QString& message);
// The caption: the executable's file name up to its first ".", the first letter in upper case
// and every letter after it in lower case.
QString applicationTitle();
// The same rule for a given file name: "yoklama" -> "Yoklama", "SETUP.EXE" -> "Setup".
QString titleFromFileName(const QString& fileName);

// Runs one handler; an exception that leaves it ends it there and is shown in the error box.
// No exception ever passes this guard. Returns whether the handler ran to its end.
bool runGuarded(QWidget* parent, const std::function<void()>& handler);
