/*
 * Runs the two passes between terminal and settings editor, converting through settingText and
 * settingValue and keeping the pending flags in step. Reading refreshes every cell and ends with
 * nothing pending, so text that was just read is not sent back. Writing sends only the edited
 * items and stops at the first refusal.
 */
#include "admin/DeviceSettingsPasses.h"

#include "admin/DeviceSettingValues.h"
#include "admin/PendingFlags.h"
#include "platform/FailedCallLine.h"
#include "controls/ValueListEditor.h"
#include "sdk/TerminalSdk.h"

namespace {

constexpr int DeviceIdItem = 2;

}  // namespace

void readDeviceSettings(TerminalSdk& terminal, int32_t machineNumber, ValueListEditor& editor,
                        QByteArray& pendingFlags, const MemoLine& memo)
{
    // Row 0 is the title row, so item i is row i and the settings number one less than the row
    // count.
    const int itemCount = editor.RowCount() - 1;
    for (int item = 1; item <= itemCount; ++item) {
        int32_t value = 0;
        if (terminal.ReadDeviceInfo(machineNumber, item, value)) {
            editor.SetValue(item, settingText(item, value, editor.PickList(item)));
            continue;
        }
        // An item the terminal layer cannot read at all fails on every read; a line each
        // time would only teach the operator to pass over error lines.
        int32_t error = 0;
        terminal.LastErrorCode(error);
        if (error != sdkerror::NotSupported)
            memo(failedCallLine("ReadDeviceInfo", item, error));
    }
    // The flags are replaced even when some reads failed, so an edited cell whose read failed
    // keeps its text but will no longer be sent.
    pendingFlags = clearedPendingFlags();
}

void writePendingSettings(TerminalSdk& terminal, int32_t& machineNumber, ValueListEditor& editor,
                          QByteArray& pendingFlags, const MemoLine& memo)
{
    const int itemCount = editor.RowCount() - 1;
    for (int item = 1; item <= itemCount; ++item) {
        if (!isSettingPending(pendingFlags, item))
            continue;
        const int32_t value = settingValue(item, editor.Value(item), editor.PickList(item));
        if (!terminal.SetDeviceInfo(machineNumber, item, value)) {
            int32_t error = 0;
            terminal.LastErrorCode(error);
            memo(failedCallLine("SetDeviceInfo", item, error));
            return;
        }
        // The flag is cleared only after the terminal accepts the item, so a refusal or a throw
        // leaves it pending for the next pass. Once item 2 is written, later items go to the new
        // ID.
        clearSettingPending(pendingFlags, item);
        if (item == DeviceIdItem)
            machineNumber = value;
    }
    memo(QStringLiteral("SetDeviceInfo OK"));
}
