#pragma once
#include <chrono>
#include <optional>

#include "sdk/DownloadWatch.h"
#include "sdk/TerminalSession.h"

// Reads a whole table the buffered way: CMD_DATA_WRRQ stages it, and the terminal answers
// either with the table itself or with its size, which is then read in ranges. The bytes
// come back as the terminal holds them (for a log: u32 total, then the records). Nothing
// when the terminal refuses to stage tables (ACK_ERROR, ACK_UNKNOWN), as older ones do.
// Throws TerminalFailure; -4 for a table larger than MaxTableSize.
std::optional<protocol::Bytes> readStagedTable(TerminalSession& session, protocol::ByteView selector,
                                               DownloadWatch& watch);

// The largest range asked for at once: 64 KiB on a stream, 16 KiB on a datagram link, and on
// a line of limited speed no more than it carries in half the `silence` a packet may take.
std::uint32_t largestRange(bool datagram, std::uint32_t bytesPerSecond, std::chrono::milliseconds silence);
