/*
 * Builds the device summary memo lines from a fixed sequence of terminal reads. There are four
 * text reads, the clock, and then status items 1 to 12 through GetDeviceStatus. An item that fails
 * gives an error line with the terminal's error number in place of its value. Item 6's value is
 * handed back through the caller's attendanceRecordCount. terminalClockText reads the clock on its
 * own and formats it through formatClockText.
 */
#include "connection/DeviceSummary.h"

#include "platform/ClockText.h"
#include "platform/Cp1254.h"
#include "platform/FailedCallLine.h"

// The loop below indexes this table by the status item number itself, so entry 0 is empty and the
// items start at 1.
const std::array<QString, 13> StatusItemNames = {
    QString(),
    QStringLiteral("Toplam Yönetici          "),
    QStringLiteral("Toplam Kullanıcı         "),
    QStringLiteral("Toplam Parmak İzi        "),
    QStringLiteral("Toplam Şifre             "),
    QStringLiteral("Toplam Yönetici Kaydı    "),
    QStringLiteral("Toplam Giriş Çıkış Kaydı "),
    QStringLiteral("Parmak İzi Kapasitesi    "),
    QStringLiteral("Kullanıcı Kapasitesi     "),
    QStringLiteral("Hareket Kapasitesi       "),
    QStringLiteral("Kalan Parmak İzi Kapasitesi"),
    QStringLiteral("Kalan Kullanıcı Kapasitesi"),
    QStringLiteral("Kalan Kayıt Kapasitesi   "),
};

QStringList deviceSummaryLines(TerminalSdk& terminal, int32_t machineNumber, int32_t& attendanceRecordCount)
{
    QStringList lines;
    // One text serves the four reads; the firmware read takes what the MAC read left in it.
    std::string text;
    terminal.ReadMacAddress(machineNumber, text);
    lines << singleByteText("MAC Adresi: " + text);
    terminal.ReadFirmwareVersion(machineNumber, text);
    lines << singleByteText("Firmware Versiyon: " + text);
    text.clear();
    terminal.ReadSerialNumber(machineNumber, text);
    lines << singleByteText("Seri Numarası: " + text);
    text.clear();
    terminal.ReadTerminalType(machineNumber, text);
    lines << singleByteText("Terminal Tipi: " + text);

    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    terminal.ReadTerminalClock(machineNumber, year, month, day, hour, minute, second);
    // The parts are printed as plain numbers without zero padding, so month 3 shows as "3", not
    // "03".
    lines << QString("Terminal Tarihi ve Saati : %1/%2/%3 %4:%5:%6")
                 .arg(year).arg(month).arg(day).arg(hour).arg(minute).arg(second);

    // The value and the error number carry over from item to item, so a call that leaves one
    // of them unset shows what the item before left there.
    int32_t value = 0;
    int32_t error = 0;
    for (int32_t item = 1; item <= 12; ++item) {
        if (terminal.GetDeviceStatus(machineNumber, item, value)) {
            lines << QString("%1: %2").arg(StatusItemNames[item]).arg(value);
            // Only a successful read of item 6 reaches the caller's count; a failed item 6 leaves
            // the count untouched.
            if (item == 6)
                attendanceRecordCount = value;
        } else {
            terminal.LastErrorCode(error);
            lines << failedCallLine("GetDeviceStatus", item, error);
        }
    }
    return lines;
}

QString terminalClockText(TerminalSdk& terminal, int32_t machineNumber)
{
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    terminal.ReadTerminalClock(machineNumber, year, month, day, hour, minute, second);
    // The seconds are read but not passed on, so the text ends at the minutes.
    return formatClockText(year, month, day, hour, minute, u':');
}
