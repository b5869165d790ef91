#pragma once
#include <QObject>
#include <functional>

class QWidget;

// Keeps the window safe while one of its handlers waits for a terminal call with the event
// loop running. The window repaints, moves and minimises as ever and the pointer shows the
// wait cursor, but it takes no click, key or wheel turn: no second handler may start while
// one waits, and an edit could be lost to a settings read or write under way. Closing it
// cuts the call short and waits for the handler to end, so the handler's later calls fail at
// once, the terminal is released and the transfer file keeps whole lines; then it closes.
class BusyWindow : public QObject {
public:
    // cancelCall cuts the running terminal call and every later one short.
    BusyWindow(QWidget& window, std::function<void()> cancelCall);

    bool busy() const { return busy_; }
    void setBusy(bool busy);
    // Call when a handler has ended: closes the window when a close waits for that.
    void handlerEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void()> cancelCall_;
    bool busy_ = false;
    bool closeWaiting_ = false;
};
