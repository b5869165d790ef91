/*
 * A progress bar widget. Every setter goes through change, which stores the maximum, clamps
 * progress into MinValue..MaxValue and repaints at once only when the whole percentage moves.
 * paintEvent draws the red fill and the percentage text from PercentDone.
 */
#include "controls/Gauge.h"

#include <QPainter>
#include <algorithm>
#include <limits>

#include "platform/Errors.h"

Gauge::Gauge(QWidget* parent)
    : QWidget(parent)
{
}

int Gauge::MinValue() const
{
    return minValue_;
}

int Gauge::MaxValue() const
{
    return maxValue_;
}

void Gauge::SetMaxValue(int value)
{
    // Progress is kept by change and clamped to the new maximum, so lowering the maximum can pull
    // progress down.
    if (value < minValue_)
        throw RangeError(1, std::numeric_limits<int>::max());
    change(progress_, value);
}

int Gauge::Progress() const
{
    return progress_;
}

void Gauge::SetProgress(int value)
{
    change(value, maxValue_);
}

void Gauge::AddProgress(int delta)
{
    // Widening to long long keeps progress + delta from overflowing int before the clamp. For
    // example, a progress of 2147483640 plus 100 clamps to MaxValue.
    change(static_cast<long long>(progress_) + delta, maxValue_);
}

int Gauge::PercentDone() const
{
    const long long range = static_cast<long long>(maxValue_) - minValue_;
    // Example: min 0, max 200, progress 50 gives 50*100/200 = 25. A zero range gives 0 rather than
    // dividing by zero.
    return range == 0 ? 0 : int((static_cast<long long>(progress_) - minValue_) * 100 / range);
}

void Gauge::change(long long progress, int maxValue)
{
    const int before = PercentDone();
    maxValue_ = maxValue;
    progress_ = int(std::clamp<long long>(progress, minValue_, maxValue_));
    if (PercentDone() != before)
        repaint();
}

void Gauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, Qt::white);
    // The fill width is the inner width scaled by the percentage, rounded down: an inner width of
    // 98 at 37% fills 36 pixels.
    const int filled = int(static_cast<long long>(inside.width()) * PercentDone() / 100);
    painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), Qt::red);
    painter.setPen(Qt::black);
    painter.drawRect(frame);
    painter.drawText(inside, Qt::AlignCenter, QString("%1%").arg(PercentDone()));
}
