/*
 * Checks packet encoding, decoding and the checksum against golden wire vectors, some captured
 * from a terminal and the rest built for one session. Each vector is encoded and compared byte for
 * byte. It is then decoded with strict checksum checking, after first passing through
 * StreamReassembler when it carries the TCP prefix. A UDP packet is an 8-byte header of
 * little-endian command, checksum, session and reply id, followed by the data; the TCP form
 * prefixes it with four magic bytes and a little-endian u32 length. Separate tests pin down the
 * checksum's carry folding and the decoder's refusals.
 */
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/OptionText.h"
#include "sdk/protocol/Packet.h"
#include "sdk/protocol/StreamFraming.h"
#include "tests/sdk/protocol/Hex.h"

#include <gtest/gtest.h>

using namespace protocol;
using namespace testbytes;

namespace {

// One golden case: a label for test output, the bytes as sent, whether they carry the TCP prefix,
// and the packet they must equal.
struct WireVector {
    const char* what;
    Bytes wire;       // as on the wire: with the TCP prefix when `tcp`
    bool tcp;
    Packet packet;
};

// appendU32 writes little-endian, as the GET_TIME reply shows: 0x2368B131 travels as 31 B1 68 23.
Bytes u32Data(std::uint32_t value)
{
    Bytes out;
    appendU32(out, value);
    return out;
}

// Captured and constructed exchanges; every checksum in them is the terminal's.
const std::vector<WireVector>& wireVectors()
{
    // Built once on the first call and returned by reference, and ValuesIn copies the elements
    // into the parameter set. In the first vector the length 0C 00 00 00 is 12: the 8-byte header
    // plus "~OS" and its NUL.
    static const std::vector<WireVector> vectors = {
        // Captured from a TFT terminal.
        {"OPTIONS_RRQ ~OS, session C0C5, reply 5",
         hex("50 50 82 7D 0C 00 00 00 0B 00 58 EF C5 C0 05 00 7E 4F 53 00"), true,
         {cmd::OptionsRrq, 0xC0C5, 5, encodeOptionName("~OS")}},
        {"ACK_OK with one data byte: odd length",
         hex("D0 07 29 6A F3 8D 0A 00 09"), false,
         {cmd::AckOk, 0x8DF3, 10, {0x09}}},
        {"OPTIONS_RRQ ~Platform",
         join({hex("50 50 82 7D 12 00 00 00 0B 00 B9 E6 F3 8D 0C 00"), text("~Platform"), zeros(1)}), true,
         {cmd::OptionsRrq, 0x8DF3, 12, encodeOptionName("~Platform")}},
        {"OPTIONS_RRQ WorkCode",
         join({hex("50 50 82 7D 11 00 00 00 0B 00 84 C2 F3 8D 0B 00"), text("WorkCode"), zeros(1)}), true,
         {cmd::OptionsRrq, 0x8DF3, 11, encodeOptionName("WorkCode")}},
        {"reply WorkCode=0",
         join({hex("50 50 82 7D 13 00 00 00 D0 07 82 8A F3 8D 0B 00"), text("WorkCode=0"), zeros(1)}), true,
         {cmd::AckOk, 0x8DF3, 11, encodeOptionPair("WorkCode", "0")}},
        {"OPTIONS_WRQ LockOn=5",
         join({hex("50 50 82 7D 11 00 00 00 0C 00 EB BB 84 C5 47 00"), text("LockOn=5"), zeros(1)}), true,
         {cmd::OptionsWrq, 0xC584, 0x47, encodeOptionPair("LockOn", "5")}},
        {"OPTIONS_WRQ AntiPassbackOn=0",
         join({hex("50 50 82 7D 19 00 00 00 0C 00 60 22 84 C5 43 00"), text("AntiPassbackOn=0"), zeros(1)}), true,
         {cmd::OptionsWrq, 0xC584, 0x43, encodeOptionPair("AntiPassbackOn", "0")}},
        {"STATE_RRQ reply: state 2 in the session field",
         hex("50 50 82 7D 08 00 00 00 D0 07 F6 F7 02 00 37 00"), true,
         {cmd::AckOk, 2, 0x37, {}}},
        {"realtime EF_FPFTR, score 100",
         hex("50 50 82 7D 09 00 00 00 F4 01 A7 FC 00 01 00 00 64"), true,
         {500, 0x0100, 0, {0x64}}},
        {"realtime EF_ATTLOG",
         join({hex("50 50 82 7D 28 00 00 00 F4 01 AC 12 01 00 00 00"), text("999111333"), zeros(15),
               hex("01 00 12 06 19 11 29 05")}), true,
         {500, 1, 0, join({text("999111333"), zeros(15), hex("01 00 12 06 19 11 29 05")})}},
        {"VERIFY_WRQ uid 13, mode 8D",
         join({hex("50 50 82 7D 20 00 00 00 4F 00 EA 79 E7 84 45 00 0D 00 8D 00"), zeros(20)}), true,
         {79, 0x84E7, 0x45, join({hex("0D 00 8D 00"), zeros(20)})}},

        // Constructed for session 8DF3.
        {"CONNECT request", hex("E8 03 17 FC 00 00 00 00"), false, {cmd::Connect, 0, 0, {}}},
        {"CONNECT request, TCP", hex("50 50 82 7D 08 00 00 00 E8 03 17 FC 00 00 00 00"), true,
         {cmd::Connect, 0, 0, {}}},
        {"CONNECT reply OK (also the ACK to a realtime event)", hex("D0 07 3C 6A F3 8D 00 00"), false,
         {cmd::AckOk, 0x8DF3, 0, {}}},
        {"CONNECT reply UNAUTH", hex("D5 07 37 6A F3 8D 00 00"), false, {cmd::AckUnauth, 0x8DF3, 0, {}}},
        {"OPTIONS_WRQ SDKBuild=1: odd length",
         hex("0C 00 41 EC F3 8D 01 00 53 44 4B 42 75 69 6C 64 3D 31 00"), false,
         {cmd::OptionsWrq, 0x8DF3, 1, encodeOptionPair("SDKBuild", "1")}},
        {"ACK_OK, reply 1", hex("D0 07 3B 6A F3 8D 01 00"), false, {cmd::AckOk, 0x8DF3, 1, {}}},
        {"GET_TIME request", hex("C9 00 41 71 F3 8D 02 00"), false, {cmd::GetTime, 0x8DF3, 2, {}}},
        {"GET_TIME reply 2018-06-25 17:41:05", hex("D0 07 A0 95 F3 8D 02 00 31 B1 68 23"), false,
         {cmd::AckOk, 0x8DF3, 2, u32Data(0x2368B131)}},
        {"GET_TIME reply, TCP", hex("50 50 82 7D 0C 00 00 00 D0 07 A0 95 F3 8D 02 00 31 B1 68 23"), true,
         {cmd::AckOk, 0x8DF3, 2, u32Data(0x2368B131)}},
        {"SET_TIME 2024-02-29 08:30:00", hex("CA 00 EE B2 F3 8D 03 00 08 90 48 2E"), false,
         {cmd::SetTime, 0x8DF3, 3, u32Data(0x2E489008)}},
        {"GET_VERSION reply",
         join({hex("D0 07 76 38 F3 8D 04 00"), text("Ver 6.81  Apr 28 2015"), zeros(1)}), false,
         {cmd::AckOk, 0x8DF3, 4, encodeOptionName("Ver 6.81  Apr 28 2015")}},
        {"DISABLEDEVICE", hex("EB 03 1C 6E F3 8D 05 00"), false, {cmd::DisableDevice, 0x8DF3, 5, {}}},
        {"DISABLEDEVICE for 60 s", hex("EB 03 E0 6D F3 8D 05 00 3C 00 00 00"), false,
         {cmd::DisableDevice, 0x8DF3, 5, u32Data(60)}},
        {"1503 attendance selector", hex("DF 05 26 5F F3 8D 06 00 01 0D 00 00 00 00 00 00 00 00 00"), false,
         {cmd::DataWrrq, 0x8DF3, 6, attendanceSelector()}},
        {"ACK_UNKNOWN", hex("FF FF 05 72 F3 8D 07 00"), false, {cmd::AckUnknown, 0x8DF3, 7, {}}},
        {"EXIT", hex("E9 03 1A 6E F3 8D 09 00"), false, {cmd::Exit, 0x8DF3, 9, {}}},
    };
    return vectors;
}

// gtest prints a parameter through this function, so failures show the label rather than raw
// bytes.
void PrintTo(const WireVector& v, std::ostream* os)
{
    *os << v.what;
}

class WireVectorTest : public ::testing::TestWithParam<WireVector> {};

TEST_P(WireVectorTest, EncodesToTheExactBytes)
{
    const WireVector& v = GetParam();
    Bytes encoded;
    // UDP vectors hold the bare packet, while TCP vectors also need the magic and length prefix,
    // which appendStreamFrame adds.
    if (v.tcp)
        appendStreamFrame(encoded, v.packet);
    else
        appendPacket(encoded, v.packet);
    EXPECT_EQ(encoded, v.wire) << v.what;
}

TEST_P(WireVectorTest, DecodesStrictly)
{
    const WireVector& v = GetParam();
    // For UDP the wire bytes already are the packet; for TCP they are replaced by what the
    // reassembler extracts.
    Bytes packetBytes = v.wire;
    if (v.tcp) {
        StreamReassembler stream;
        stream.feed(v.wire);
        ASSERT_EQ(stream.next(packetBytes), StreamReassembler::Status::Packet) << v.what;
        // Nothing may stay buffered, so the prefix's length must cover exactly the rest of the
        // vector.
        EXPECT_EQ(stream.buffered(), 0u);
    }
    // Strict mode fails on any checksum mismatch, so this also confirms that the encoder's
    // checksums match the terminal's.
    const DecodeResult decoded = decodePacket(packetBytes, ChecksumCheck::Strict);
    ASSERT_EQ(decoded.status, DecodeStatus::Ok) << v.what;
    EXPECT_EQ(decoded.packet, v.packet) << v.what;
}

INSTANTIATE_TEST_SUITE_P(GoldenVectors, WireVectorTest, ::testing::ValuesIn(wireVectors()));

// The eight bytes are the words FFFF, 0000, FFFF and 0001, which sum to 0x1FFFF. The first fold
// gives 0x10000, the second gives 0x0001, and the complement of 0x0001 is FFFE.
TEST(PacketChecksum, FoldsTheCarryOfTheFoldAgain)
{
    // Words FFFF + FFFF + 0001: a single fold would give FFFF, the repeated fold FFFE.
    EXPECT_EQ(packetChecksum(hex("FF FF 00 00 FF FF 01 00")), 0xFFFE);
}

TEST(PacketChecksum, ReceiverSumOfEveryEncodedPacketIsFFFF)
{
    // Every header field is pushed to FFFF, and the data includes an odd length and a run longer
    // than 65535 bytes, so the sum carries many times.
    const std::vector<Packet> packets = {
        {0xFFFF, 0xFFFF, 0x0001, {}},
        {cmd::AckOk, 0x1234, 0xFFFF, Bytes(1, 0xFF)},
        {cmd::Data, 0xFFFF, 0xFFFF, Bytes(4097, 0xFF)},
        {cmd::Data, 0x0001, 0x0000, Bytes(70000, 0xAB)},
    };
    for (const Packet& packet : packets) {
        Bytes wire = encodePacket(packet);
        // An odd-length packet is summed as if padded with one zero byte; the padding exists only
        // for this sum and is never sent.
        if (wire.size() & 1)
            wire.push_back(0);
        std::uint32_t acc = 0;
        // Adds little-endian 16-bit words and folds carries back in until none remain, as a
        // receiver would. A correct checksum makes the total FFFF.
        for (std::size_t i = 0; i < wire.size(); i += 2)
            acc += wire[i] | (wire[i + 1] << 8);
        while (acc >> 16)
            acc = (acc & 0xFFFF) + (acc >> 16);
        EXPECT_EQ(acc, 0xFFFFu) << "data size " << packet.data.size();
    }
}

TEST(DecodePacket, RejectsWhatCannotBeAPacket)
{
    Bytes corrupted = hex("D0 07 3C 6A F3 8D 00 00");
    // Byte 2 is the low byte of the checksum field, so flipping its low bit spoils only the
    // checksum.
    corrupted[2] ^= 0x01;
    // Fewer than 8 bytes cannot hold a header. The size limit is inclusive: 16 bytes pass a limit
    // of 16 and 17 fail. Lenient mode accepts the wrong checksum that Strict refuses.
    const struct {
        const char* what;
        Bytes bytes;
        ChecksumCheck check;
        std::size_t maxSize;
        DecodeStatus expected;
    } cases[] = {
        {"empty", {}, ChecksumCheck::Lenient, MaxPacketSize, DecodeStatus::TooShort},
        {"seven bytes", hex("D0 07 3C 6A F3 8D 00"), ChecksumCheck::Lenient, MaxPacketSize, DecodeStatus::TooShort},
        {"over the limit", Bytes(17, 0), ChecksumCheck::Lenient, 16, DecodeStatus::TooLong},
        {"bad checksum, strict", corrupted, ChecksumCheck::Strict, MaxPacketSize, DecodeStatus::BadChecksum},
        {"bad checksum, lenient", corrupted, ChecksumCheck::Lenient, MaxPacketSize, DecodeStatus::Ok},
        {"exactly the limit", Bytes(16, 0), ChecksumCheck::Lenient, 16, DecodeStatus::Ok},
    };
    for (const auto& c : cases) {
        const DecodeResult result = decodePacket(c.bytes, c.check, c.maxSize);
        EXPECT_EQ(result.status, c.expected) << c.what;
        // A failed decode must leave the packet default-constructed rather than partly filled.
        if (c.expected != DecodeStatus::Ok) {
            EXPECT_EQ(result.packet, Packet{}) << c.what;
        }
    }
}

} // namespace
