#pragma once
#include "sdk/TerminalSession.h"

// Reads a whole table the buffered way: CMD_DATA_WRRQ stages it, and the terminal answers
// either with the table itself or with its size, which is then read in ranges. The bytes
// come back as the terminal holds them (for a log: u32 total, then the records).
// Throws TerminalFailure; -4 for a table larger than kMaxStagedTableSize.
protocol::Bytes readStagedTable(TerminalSession& session, protocol::ByteView selector);

// Far beyond any terminal's capacity (a million 40-byte records is 40 MB); a larger size
// is taken for a garbled reply rather than allocated.
inline constexpr std::uint32_t kMaxStagedTableSize = 256u * 1024 * 1024;
