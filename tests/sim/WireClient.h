#pragma once
#include "sdk/protocol/Packet.h"
#include "sdk/protocol/StreamFraming.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// A bare protocol client for simulator tests: raw TCP, UDP or serial bytes through the
// codec, with a deadline on every wait, so a test sees exactly what went over the wire.
class WireClient {
public:
    enum class Kind { Tcp, Udp, Serial };

    static WireClient tcp(std::uint16_t port);
    static WireClient udp(std::uint16_t port);
    static WireClient serial(const std::string& path);
    WireClient(WireClient&& other) noexcept;
    ~WireClient();

    // False when the socket or port could not be opened (or the TCP connect was refused).
    bool isOpen() const { return fd_ >= 0; }

    // Sends a request with the current session id and the next reply id (or `replyId`).
    void send(std::uint16_t command, const protocol::Bytes& data = {}, std::optional<std::uint16_t> replyId = {});
    // Sends bytes exactly as given (a datagram on UDP).
    void sendRaw(protocol::ByteView bytes);
    // The next packet, or nullopt when none arrives in time (or the link closed).
    std::optional<protocol::Packet> receive(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The next packet's wire bytes (without the stream prefix).
    std::optional<protocol::Bytes> receiveBytes(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // send() then receive().
    std::optional<protocol::Packet> request(std::uint16_t command, const protocol::Bytes& data = {});
    // CONNECT; keeps the session id of the reply.
    std::optional<protocol::Packet> connect(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // TCP: shuts the sending side, as a client does that has said all it will say.
    void shutdownSending();

    // TCP: reads until the peer closes; the number of bytes that came, or nullopt when the
    // link stayed open past the timeout.
    std::optional<std::size_t> bytesUntilClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // TCP: the data segments this connection has received so far, as the kernel counts them;
    // shows where the sender's writes began and ended.
    std::uint32_t dataSegmentsIn() const;

    std::uint16_t sessionId() const { return sessionId_; }
    int fd() const { return fd_; }
    std::uint16_t lastReplyId() const { return std::uint16_t(nextReplyId_ - 1); }

private:
    WireClient(Kind kind, int fd) : kind_(kind), fd_(fd) {}
    // Reads what is there into the reassembler; false on timeout or end of stream.
    bool readSome(std::chrono::steady_clock::time_point deadline);

    Kind kind_;
    int fd_ = -1;
    std::uint16_t sessionId_ = 0;
    std::uint16_t nextReplyId_ = 0;
    protocol::StreamReassembler stream_;
};
