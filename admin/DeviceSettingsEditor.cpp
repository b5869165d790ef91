#include "admin/DeviceSettingsEditor.h"

#include <QFont>

#include "admin/PendingFlags.h"
#include "controls/ValueListEditor.h"

namespace {

// Row i is device setting i; the terminal's own English names.
const char* const SettingKeys[] = {
    "Registrable administrators number",
    "Device ID",
    "Languages",
    "Auto power off time",
    "Lock control delay(20ms)",
    "In and out record warning",
    "manage record warning",
    "Confirm interval time",
    "Baud Rate",
    "Even and Odd",
    "Stop bit",
    "Date list separator",
    "Network",
    "RS232",
    "RS485",
    "Voice",
    "Identification speed",
    "idle",
    "Shutdown time",
    "PowerOn time",
    "Sleep time",
    "Auto Bell",
    "Match threshold",
    "Register threshold",
    "1:1 threshold",
    "Show score",
    "Unlock person count",
    "Only verify number card",
    "Net Speed",
    "Must registe card",
    "Time out of temp state keep",
    "Time out of input number",
    "Time out of menu keep",
    "Date formate",
    "Only 1:1",
};

struct PickList {
    int item;
    QStringList entries;
};

const QStringList OffOn{"Off", "On"};

// Settings the terminal layer can never write (SetDeviceInfo fails with NotSupported): the
// maximum of administrators, parity, stop bits and date separator. An edit there would stop
// every later write at that item.
constexpr int FixedSettings[] = {1, 10, 11, 12};

}  // namespace

void initDeviceSettingsEditor(ValueListEditor& editor)
{
    QStringList keys;
    for (const char* key : SettingKeys)
        keys << QString::fromLatin1(key);
    editor.SetKeys(keys);
    editor.setColumnWidth(0, 160);
    editor.setColumnWidth(1, 130);
    editor.SetRowHeight(18);
    for (const int item : FixedSettings)
        editor.SetValueReadOnly(item);
    // Its own face, regular: not the bold of the page it sits on.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    editor.setFont(font);
}

void setUpDeviceSettingPickLists(ValueListEditor& editor)
{
    const PickList pickLists[] = {
        {3, {"English", "Simplified Chinese", "Traditional Chinese"}},
        {9, {"1200 bps", "2400 bps", "4800 bps", "9600 bps", "19200 bps", "38400 bps", "115200 bps"}},
        {10, {"Nothing", "Even", "Odd"}},
        {11, {"One", "Two"}},
        {12, {"\"/\"", "\"-\""}},
        {13, OffOn},
        {14, OffOn},
        {15, OffOn},
        {16, OffOn},
        {17, {"Low speed", "High speed", "Auto"}},
    };
    for (const PickList& list : pickLists)
        for (const QString& entry : list.entries)
            editor.AppendPickListEntry(list.item, entry);
}

QMetaObject::Connection trackEditedSettings(ValueListEditor& editor, QByteArray& flags)
{
    return QObject::connect(&editor, &ValueListEditor::valueEdited, &editor,
                     [&flags](int row) { markSettingPending(flags, row); });
}
