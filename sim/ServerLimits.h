#pragma once
#include <chrono>
#include <cstddef>

// Limits that keep one client, however it behaves, from starving the others or exhausting
// the simulator. bench/sim measures what they hold the simulator to.

// Reply bytes waiting for one client. Over it, that client's further requests wait (TCP,
// serial) or are dropped for it to retry (UDP). A client that waits for each reply never has
// more than one pending; 64 KiB holds hundreds of small replies, and one bulk reply, however
// large, is always taken (its data is the log itself, shared, not copied).
inline constexpr std::size_t MaxPendingOutput = 64 * 1024;

// Largest request packet. The largest requests are uploads of at most 1 KiB per packet (a
// fingerprint template is about 600 bytes), and every request has to fit one UDP datagram;
// 64 KiB holds any of them with room, where the stream framing's own 16 MiB would let each
// connection pin 16 MiB with one unfinished frame.
inline constexpr std::size_t MaxRequestSize = 64 * 1024;

// Connections served at once. Terminals serve a handful; 256 leaves room for tests with many
// clients and keeps the worst case (each holding a full frame and full output) near 32 MB.
inline constexpr std::size_t MaxClients = 256;
// Descriptors left free below the process limit for everything that is not a client:
// state saves, the serial line, the listeners.
inline constexpr int SpareDescriptors = 16;
// When accepting fails for lack of descriptors or memory, the wait before trying again
// (sooner when a client leaves).
inline constexpr std::chrono::seconds AcceptRetry{1};

// UDP sessions (client address and port) kept at once; past it, the one heard from longest
// ago is forgotten. Only CONNECT opens one, so stray datagrams cannot fill the table.
inline constexpr std::size_t MaxUdpPeers = 256;
// How long the last small reply to a UDP session is kept for a retry of its request. Clients
// retry within seconds (ours gives up after 10); later, the same command and reply id is a
// new request.
inline constexpr std::chrono::seconds UdpRetryWindow{30};

// The longest the serving loop sleeps, so idle clients are closed and forgotten UDP
// sessions dropped without a timer per client.
inline constexpr std::chrono::milliseconds HousekeepingInterval{1000};
