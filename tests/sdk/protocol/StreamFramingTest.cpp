/*
 * Tests StreamReassembler, which cuts complete packets out of a TCP byte stream fed in arbitrary
 * pieces. Every split of the same stream must give the same packets. A bad magic, an oversized
 * length or a short length must be handled as the prefix alone dictates. The reassembler yields
 * raw packet bytes and leaves decoding to decodePacket.
 */
#include "sdk/protocol/Packet.h"
#include "sdk/protocol/StreamFraming.h"
#include "tests/sdk/protocol/Hex.h"

#include <gtest/gtest.h>

using namespace protocol;
using namespace testbytes;
using Status = StreamReassembler::Status;

namespace {

// Three packets back to back: an empty one, an odd-length one and a larger one.
std::vector<Packet> samplePackets()
{
    return {
        {1000, 0, 0, {}},
        {2000, 0x8DF3, 10, {0x09}},
        {1501, 0x8DF3, 11, Bytes(3000, 0x5A)},
    };
}

Bytes streamOf(const std::vector<Packet>& packets)
{
    Bytes stream;
    for (const Packet& p : packets)
        appendStreamFrame(stream, p);
    return stream;
}

// Feeds `stream` in pieces of the given sizes (cycled) and collects every packet yielded.
std::vector<Packet> reassemble(const Bytes& stream, const std::vector<std::size_t>& pieceSizes)
{
    StreamReassembler reassembler;
    std::vector<Packet> out;
    std::size_t at = 0;
    // Piece sizes cycle through the list, and the last piece shrinks to what remains. The list
    // must not be empty and no size may be zero, or the loop would not advance.
    for (std::size_t i = 0; at < stream.size(); ++i) {
        const std::size_t n = std::min(pieceSizes[i % pieceSizes.size()], stream.size() - at);
        reassembler.feed(ByteView(stream.data() + at, n));
        at += n;
        Bytes packetBytes;
        Status status;
        // Drains every packet completed by this piece, and the drain must end in NeedMore rather
        // than an error.
        while ((status = reassembler.next(packetBytes)) == Status::Packet)
            out.push_back(decodePacket(packetBytes, ChecksumCheck::Strict).packet);
        EXPECT_EQ(status, Status::NeedMore);
    }
    // At the end, every byte fed must have left inside a packet.
    EXPECT_EQ(reassembler.buffered(), 0u);
    return out;
}

TEST(StreamReassembler, YieldsWholePacketsWhateverTheSplit)
{
    const std::vector<Packet> packets = samplePackets();
    const Bytes stream = streamOf(packets);
    const std::vector<std::vector<std::size_t>> splits = {
        {1},                 // byte by byte
        {3, 7, 1, 13},       // odd pieces that cut prefixes and headers
        {8},                 // exactly prefix-sized pieces
        {stream.size()},     // all at once
        {9, 4096},
    };
    for (const auto& split : splits)
        EXPECT_EQ(reassemble(stream, split), packets) << "first piece " << split.front();
}

TEST(StreamReassembler, StopsOnABadMagicUntilReset)
{
    StreamReassembler reassembler;
    Bytes packetBytes;
    reassembler.feed(hex("50 50 82"));
    // The first three bytes match the magic, so the reassembler waits rather than failing.
    EXPECT_EQ(reassembler.next(packetBytes), Status::NeedMore);  // a correct start so far
    reassembler.feed(hex("7E 08 00 00 00 E8 03 17 FC 00 00 00 00"));
    // The fourth byte, 7E, differs from the magic, so the error is found as soon as four bytes are
    // present.
    EXPECT_EQ(reassembler.next(packetBytes), Status::BadMagic);
    reassembler.feed(streamOf(samplePackets()));
    // The error is sticky: valid frames fed afterwards are not parsed.
    EXPECT_EQ(reassembler.next(packetBytes), Status::BadMagic);

    // reset drops the buffered bytes and the error, so the next valid frame is yielded.
    reassembler.reset();
    reassembler.feed(streamOf(samplePackets()));
    EXPECT_EQ(reassembler.next(packetBytes), Status::Packet);
}

TEST(StreamReassembler, RejectsAnOversizedLengthBeforeItsBodyArrives)
{
    StreamReassembler reassembler(1024);
    Bytes packetBytes;
    // 01 04 00 00 is the little-endian length 0x0401, or 1025, one over the limit of 1024 given to
    // the constructor.
    reassembler.feed(hex("50 50 82 7D 01 04 00 00"));  // 1025 bytes announced, none sent
    EXPECT_EQ(reassembler.next(packetBytes), Status::TooLong);

    StreamReassembler defaultLimit;
    defaultLimit.feed(hex("50 50 82 7D FF FF FF FF"));
    // The default limit also refuses a length of 0xFFFFFFFF from the prefix alone.
    EXPECT_EQ(defaultLimit.next(packetBytes), Status::TooLong);
    defaultLimit.feed(Bytes(64, 0));
    // After TooLong the reassembler takes no more input, so only the 8 prefix bytes stay buffered.
    EXPECT_EQ(defaultLimit.buffered(), 8u);  // nothing more is buffered after the error
}

TEST(StreamReassembler, HandsShortLengthsToTheDecoderToReject)
{
    StreamReassembler reassembler;
    Bytes packetBytes;
    // A length of 3 is shorter than the 8-byte header, yet the reassembler yields the three bytes;
    // only decodePacket refuses them.
    reassembler.feed(hex("50 50 82 7D 03 00 00 00 01 02 03"));
    ASSERT_EQ(reassembler.next(packetBytes), Status::Packet);
    EXPECT_EQ(decodePacket(packetBytes, ChecksumCheck::Lenient).status, DecodeStatus::TooShort);
}

} // namespace
