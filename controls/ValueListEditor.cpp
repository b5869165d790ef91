#include "controls/ValueListEditor.h"

ValueListEditor::ValueListEditor(QWidget* parent)
    : QTableWidget(parent)
{
}
