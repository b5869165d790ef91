#pragma once
#include <QLoggingCategory>

#include "sdk/protocol/Bytes.h"

// "yoklama.wire": every packet sent to and received from a terminal, in hex. Off by
// default; an operator turns it on with QT_LOGGING_RULES="yoklama.wire.debug=true".
Q_DECLARE_LOGGING_CATEGORY(wireLog)

// Logs one packet (header and data, without framing) when the category is on; costs one
// flag test when it is off.
void logWirePacket(const char* direction, protocol::ByteView packetBytes);
