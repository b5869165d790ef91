#pragma once
// The far end of a transport in a test: a TCP listener or a UDP socket on 127.0.0.1 that
// runs the test's script in its own thread.
#include <sys/socket.h>

#include <functional>
#include <thread>

#include "sdk/TerminalSession.h"
#include "sdk/protocol/Packet.h"

class LoopbackPeer {
public:
    enum class Kind { Tcp, Udp };
    // For TCP the script gets the accepted connection; for UDP the bound socket, which
    // answers whoever sent last (see receiveDatagram / replyDatagram).
    using Script = std::function<void(int fd)>;

    LoopbackPeer(Kind kind, Script script);
    ~LoopbackPeer();

    int port() const { return port_; }

    // Helpers for scripts.
    static protocol::Packet readStreamPacket(int fd);  // blocks; an empty packet on EOF
    static void writeAll(int fd, protocol::ByteView bytes);
    static void writeStreamPacket(int fd, const protocol::Packet& packet);
    protocol::Packet receiveDatagram(int fd);
    void replyDatagram(int fd, const protocol::Packet& packet);

private:
    int listenFd_ = -1;
    int port_ = 0;
    sockaddr_storage lastSender_{};
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on.
int unusedLoopbackPort();

// Timings short enough that tests of silence against a peer stay quick.
SessionTimings quickTimings();
