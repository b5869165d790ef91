/*
 * Blocks operator input to one window while terminal calls run, but lets painting and moving go
 * on. setBusy installs an application-wide event filter and a wait cursor. A close attempt during
 * that time cancels the running call and is deferred until handlerEnded finds the window idle.
 */
#include "app/BusyWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QWidget>

namespace {

// What a person does to a window to make it act; everything else (painting, moving,
// minimising, the pointer passing over) goes on.
bool isOperatorInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

}  // namespace

BusyWindow::BusyWindow(QWidget& window, std::function<void()> cancelCall)
    : QObject(&window), window_(window), cancelCall_(std::move(cancelCall))
{
}

void BusyWindow::setBusy(bool busy)
{
    // Returns early on a repeated state, so the filter is installed only once and the stacked
    // override cursors stay balanced.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy) {
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
}

void BusyWindow::handlerEnded()
{
    if (closeWaiting_ && !busy_) {
        closeWaiting_ = false;
        window_.close();
    }
}

bool BusyWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Close) {
        cancelCall_();
        closeWaiting_ = true;
        // Ignoring the event keeps the window open. handlerEnded closes it again once busy is off,
        // when this filter is no longer installed.
        event->ignore();
        return true;
    }
    // Only input aimed at widgets of this window is swallowed; other top-level windows still
    // receive theirs.
    return isOperatorInput(event->type()) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == &window_;
}
