#pragma once
#include <cstdint>
#include <optional>

#include "sdk/DownloadWatch.h"
#include "sdk/TerminalSession.h"

// Far beyond any terminal's capacity (a million 40-byte records is 40 MB); a larger size
// is taken for a garbled reply rather than allocated.
inline constexpr std::uint32_t MaxTableSize = 256u * 1024 * 1024;

// How the answer to one bulk request ended.
enum class BulkEnd {
    Complete,  // every byte is in
    Lost,      // on a datagram link, a packet went missing: ask again
};

// Takes the packets that answer bulk request `replyId` (§13.2, §13.3) and appends their data
// to `into`: CMD_PREPARE_DATA announces the size and CMD_DATA packets carry it, in any
// number. `asked` is the size requested, which an announcement must repeat; without it, a
// CMD_DATA before any announcement is the whole answer. A size over MaxTableSize fails -4. An ACK_OK after the last byte is not
// waited for: it is passed over later as a packet of an earlier request.
// Without `asked`, the announced size is the whole download's. `into` grows as bytes come,
// up to the whole download's size.
// On a stream, silence fails with -3 and an answer cut short or overlong with -4; on a
// datagram link both mean a lost packet. A stalled download fails with -3 on either.
BulkEnd receiveBulk(TerminalSession& session, std::uint16_t replyId, std::optional<std::uint32_t> asked,
                    protocol::Bytes& into, DownloadWatch& watch);
