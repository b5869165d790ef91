/*
 * Turns failures into a modal error box: runGuarded catches what a handler throws and passes its
 * text, with a caption from the executable's name, to the installed presenter. The presenter is a
 * function-local static created on first use; setErrorBoxPresenter swaps in another and returns
 * the old one so a test can put it back.
 */
#include "platform/ErrorBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

namespace {

class MessageBoxPresenter : public ErrorBoxPresenter {
public:
    void show(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
        box.exec();
    }
};

std::unique_ptr<ErrorBoxPresenter>& installedPresenter()
{
    static std::unique_ptr<ErrorBoxPresenter> presenter = std::make_unique<MessageBoxPresenter>();
    return presenter;
}

void showErrorBox(QWidget* parent, const QString& message)
{
    // The box is the last line of defence: if showing it fails, the failure is dropped
    // rather than let into the event loop.
    try {
        installedPresenter()->show(parent, applicationTitle(), errorBoxText(message));
    } catch (...) {
    }
}

} // namespace

std::unique_ptr<ErrorBoxPresenter> setErrorBoxPresenter(std::unique_ptr<ErrorBoxPresenter> presenter)
{
    if (!presenter)
        presenter = std::make_unique<MessageBoxPresenter>();
    installedPresenter().swap(presenter);
    return presenter;
}

QString errorBoxText(const QString& message)
{
    // The test compares code values: "File not found" becomes "File not found.", while "Failed!"
    // or "(see log)" stay as they are, since "!" and ")" sort below ".".
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString titleFromFileName(const QString& fileName)
{
    const QString stem = fileName.section(u'.', 0, 0);
    return stem.left(1).toUpper() + stem.mid(1).toLower();
}

QString applicationTitle()
{
    return titleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

bool runGuarded(QWidget* parent, const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        // what() is read as UTF-8, which is how the Error classes' texts are written.
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    showErrorBox(parent, message);
    return false;
}
