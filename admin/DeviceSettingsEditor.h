#pragma once
#include <QByteArray>
#include <QMetaObject>

class ValueListEditor;

// Lays out the device-settings editor: title row, the 35 keyed rows, widths, row height, a
// regular font, and read-only values for the settings the terminal layer cannot write.
void initDeviceSettingsEditor(ValueListEditor& editor);

// Gives the pick-list rows their pick lists, in item order.
void setUpDeviceSettingPickLists(ValueListEditor& editor);

// Marks a setting pending in flags whenever the operator changes its value cell, until the
// connection it returns is broken. flags must outlive the connection.
QMetaObject::Connection trackEditedSettings(ValueListEditor& editor, QByteArray& flags);
