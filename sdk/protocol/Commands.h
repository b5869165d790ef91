#pragma once
#include <cstdint>

// Command and reply codes of the terminal protocol. Section numbers point into
// terminal-protocol.md.
namespace protocol::cmd {

// Requests (§7.1).
inline constexpr std::uint16_t Connect = 1000;          // §8.1, no data
inline constexpr std::uint16_t Exit = 1001;             // §8.1, no data
inline constexpr std::uint16_t EnableDevice = 1002;     // §14, no data
inline constexpr std::uint16_t DisableDevice = 1003;    // §14, optional u32 seconds
inline constexpr std::uint16_t Restart = 1004;          // §8.3, never acknowledged
inline constexpr std::uint16_t PowerOff = 1005;         // §8.3
inline constexpr std::uint16_t RefreshData = 1013;      // §9, §12.6
inline constexpr std::uint16_t RefreshOption = 1014;    // §10.1
inline constexpr std::uint16_t TestVoice = 1017;        // §14, u32 prompt index
inline constexpr std::uint16_t GetVersion = 1100;       // §14
inline constexpr std::uint16_t Auth = 1102;             // §8.2
inline constexpr std::uint16_t PrepareData = 1500;      // §13.2, u32 size first
inline constexpr std::uint16_t Data = 1501;             // §13.2
inline constexpr std::uint16_t FreeData = 1502;         // §13.2, no data
inline constexpr std::uint16_t DataWrrq = 1503;         // §13.1, 11-byte table selector
inline constexpr std::uint16_t DataRdy = 1504;          // §13.2, u32 offset + u32 size
inline constexpr std::uint16_t OptionsRrq = 11;         // §10.1, "Name\0"
inline constexpr std::uint16_t OptionsWrq = 12;         // §10.1, "Name=Value\0"
inline constexpr std::uint16_t AttLogRrq = 13;          // §13.3, legacy whole-log read
inline constexpr std::uint16_t ClearAdmin = 20;         // §12.6, no data
inline constexpr std::uint16_t GetFreeSizes = 50;       // §11
inline constexpr std::uint16_t ClearLcd = 67;           // §14, no data
inline constexpr std::uint16_t GetTime = 201;           // §9
inline constexpr std::uint16_t SetTime = 202;           // §9, u32 device time

// Replies (§7.2).
inline constexpr std::uint16_t AckOk = 2000;
inline constexpr std::uint16_t AckError = 2001;         // also: unknown option (§10.1)
inline constexpr std::uint16_t AckData = 2002;          // treated like AckOk with data
inline constexpr std::uint16_t AckUnauth = 2005;        // comm key required (§8.2)
inline constexpr std::uint16_t AckUnknown = 65535;      // unknown command

} // namespace protocol::cmd
