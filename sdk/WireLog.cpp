/*
 * Logs raw packets in hex under yoklama.wire, whose default Info level keeps debug output off.
 */
#include "sdk/WireLog.h"

#include <QByteArray>

Q_LOGGING_CATEGORY(wireLog, "yoklama.wire", QtInfoMsg)

void logWirePacket(const char* direction, protocol::ByteView packetBytes)
{
    if (!wireLog().isDebugEnabled())
        return;
    // Wraps the bytes without copying them for the formatting below.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(packetBytes.data()),
                                                     qsizetype(packetBytes.size()));
    qCDebug(wireLog).noquote() << direction << bytes.size() << "bytes:" << bytes.toHex(' ');
}
