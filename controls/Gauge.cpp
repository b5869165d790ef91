#include "controls/Gauge.h"

Gauge::Gauge(QWidget* parent)
    : QWidget(parent)
{
}
