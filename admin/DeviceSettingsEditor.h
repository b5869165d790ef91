#pragma once

class ValueListEditor;

// Lays out the device-settings editor: title row, the 35 keyed rows, widths, row height, font.
void initDeviceSettingsEditor(ValueListEditor& editor);
