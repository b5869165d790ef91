/*
 * Builds the device-settings editor from the setting table. It gives the editor keys and layout,
 * makes the fixed rows read-only, fills the pick lists, and connects a hook that marks edited rows
 * pending. The keys are set before the per-row calls, which address rows by item number.
 */
#include "admin/DeviceSettingsEditor.h"

#include <QFont>

#include "admin/DeviceSettingTable.h"
#include "admin/PendingFlags.h"
#include "controls/ValueListEditor.h"

void initDeviceSettingsEditor(ValueListEditor& editor)
{
    QStringList keys;
    for (int item = 1; item <= DeviceSettingCount; ++item)
        keys << QString::fromLatin1(deviceSettingRow(item).key);
    editor.SetKeys(keys);
    editor.setColumnWidth(0, 160);
    editor.setColumnWidth(1, 130);
    editor.SetRowHeight(18);
    for (int item = 1; item <= DeviceSettingCount; ++item)
        if (deviceSettingRow(item).fixed)
            editor.SetValueReadOnly(item);
    // Its own face, regular: not the bold of the page it sits on.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    editor.setFont(font);
}

void setUpDeviceSettingPickLists(ValueListEditor& editor)
{
    for (int item = 1; item <= DeviceSettingCount; ++item)
        for (const QString& entry : deviceSettingRow(item).pickList)
            editor.AppendPickListEntry(item, entry);
}

QMetaObject::Connection trackEditedSettings(ValueListEditor& editor, QByteArray& flags)
{
    // The editor is the connection's context, so the connection also ends when the editor is
    // destroyed. The emitted row number is used directly as the item number.
    return QObject::connect(&editor, &ValueListEditor::valueEdited, &editor,
                            [&flags](int row) { markSettingPending(flags, row); });
}
