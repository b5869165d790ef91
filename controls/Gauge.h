#pragma once
#include <QWidget>

// Horizontal progress gauge: red fill on white, single border, the whole percentage
// written in the bar. Progress holds at MaxValue.
class Gauge : public QWidget {
    Q_OBJECT

public:
    explicit Gauge(QWidget* parent = nullptr);

    int MinValue() const;
    int MaxValue() const;
    void SetMaxValue(int value);   // RangeError "Value must be between 1 and 2147483647" below MinValue
    int Progress() const;
    void SetProgress(int value);
    void AddProgress(int delta);
    int PercentDone() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Sets progress and maximum, repainting at once when the whole percentage changes:
    // a transfer blocks the event loop, so a queued update would never show.
    void change(long long progress, int maxValue);

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
};
