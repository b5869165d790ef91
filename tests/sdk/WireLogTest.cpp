// The wire log: silent by default, every packet in hex once the operator turns it on.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include "LoopbackPeer.h"
#include "sdk/ProtocolSdk.h"
#include "sdk/protocol/Commands.h"

namespace {

QStringList captured;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QString(context.category) == "yoklama.wire")
        captured << message;
}

// Connects to a terminal that accepts the session and the goodbye, with the log as it is.
void connectOnce()
{
    LoopbackPeer peer(LoopbackPeer::Kind::Tcp, [](int fd) {
        for (int i = 0; i < 3; ++i) {  // CONNECT, SDKBuild, EXIT
            const auto request = LoopbackPeer::readStreamPacket(fd);
            LoopbackPeer::writeStreamPacket(fd, {protocol::cmd::AckOk, 0x8DF3, request.replyId, {}});
        }
    });
    ProtocolSdk sdk({});
    ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
}

} // namespace

TEST(WireLog, OffByDefaultAndEveryPacketInHexWhenOn)
{
    const auto previous = qInstallMessageHandler(capture);
    connectOnce();
    EXPECT_TRUE(captured.isEmpty()) << captured.join("\n").toStdString();

    QLoggingCategory::setFilterRules("yoklama.wire.debug=true");
    connectOnce();
    QLoggingCategory::setFilterRules("");
    qInstallMessageHandler(previous);

    ASSERT_EQ(captured.size(), 6) << captured.join("\n").toStdString();
    // CONNECT as the protocol sheet gives it: no session, reply id 0, no TCP prefix.
    EXPECT_EQ(captured[0], "sent 8 bytes: e8 03 17 fc 00 00 00 00");
    EXPECT_TRUE(captured[1].startsWith("received 8 bytes: d0 07")) << captured[1].toStdString();
}
