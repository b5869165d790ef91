#include "controls/NumEdit.h"

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
}
