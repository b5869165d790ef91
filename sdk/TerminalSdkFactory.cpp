#include "sdk/ProtocolSdk.h"

std::unique_ptr<TerminalSdk> makeTerminalSdk()
{
    return std::make_unique<ProtocolSdk>();
}
