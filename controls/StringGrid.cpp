#include "controls/StringGrid.h"

StringGrid::StringGrid(QWidget* parent)
    : QTableWidget(parent)
{
}
