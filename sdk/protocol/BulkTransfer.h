#pragma once
#include "sdk/protocol/Bytes.h"

#include <cstdint>
#include <optional>

// Messages of the buffered table read (§13): CMD_DATA_WRRQ stages a table, CMD_DATA_RDY
// reads a range of it, CMD_PREPARE_DATA announces the bytes that follow in CMD_DATA,
// CMD_FREE_DATA (no data) releases the staged table.
namespace protocol {

// 11-byte selector of CMD_DATA_WRRQ: 01, u16 wrapped legacy read command, FCT byte, zeros.
struct TableSelector {
    std::uint16_t readCommand = 0;
    std::uint8_t fct = 0;
};
Bytes encodeTableSelector(const TableSelector& selector);
// nullopt when shorter than 4 bytes or not starting with 01.
std::optional<TableSelector> parseTableSelector(ByteView data);
// The attendance-log selector: 01 0D 00 00 ...
Bytes attendanceSelector();

// Reply to CMD_DATA_WRRQ when the table is staged: 00, u32 size, u32 size, u32 0 (13 bytes).
Bytes encodeDataStat(std::uint32_t size);
// The staged size; nullopt when shorter than 5 bytes.
std::optional<std::uint32_t> parseDataStat(ByteView data);

// Data of CMD_DATA_RDY: u32 offset, u32 size.
struct ReadRange {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};
Bytes encodeReadRange(const ReadRange& range);
// nullopt when shorter than 8 bytes.
std::optional<ReadRange> parseReadRange(ByteView data);

// Data of CMD_PREPARE_DATA: u32 size, u32 16 (meaning unknown; terminals send it).
Bytes encodePrepareData(std::uint32_t size);
// The announced size (first 4 bytes); nullopt when shorter.
std::optional<std::uint32_t> parsePrepareData(ByteView data);

} // namespace protocol
