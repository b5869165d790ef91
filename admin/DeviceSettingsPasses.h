#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class TerminalSdk;
class ValueListEditor;

using MemoLine = std::function<void(const QString& line)>;

// Reads every setting row of editor from the terminal, in item order. A row whose read
// fails keeps its text and is reported as "! ReadDeviceInfo(item) ErrorNo.=error", unless the
// terminal layer does not support reading it (sdkerror::NotSupported); the rest are read all
// the same. Clears every pending flag at the end.
void readDeviceSettings(TerminalSdk& terminal, int32_t machineNumber, ValueListEditor& editor,
                        QByteArray& pendingFlags, const MemoLine& memo);

// Sends the pending settings in item order, clearing each flag sent, then reports
// "SetDeviceInfo OK". A refused setting is reported as "! SetDeviceInfo(item) ErrorNo.=error"
// and ends the pass; a cell that holds no valid value throws before its item is sent.
// Either way that item and the later ones stay pending. A successful write of setting 2
// (the device ID) moves machineNumber for the rest of the pass and after it.
void writePendingSettings(TerminalSdk& terminal, int32_t& machineNumber, ValueListEditor& editor,
                          QByteArray& pendingFlags, const MemoLine& memo);
