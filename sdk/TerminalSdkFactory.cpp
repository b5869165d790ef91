/*
 * Gives the window its terminal layer, a ProtocolSdk over comLinkDirectory.
 */
#include "sdk/ProtocolSdk.h"

std::unique_ptr<TerminalSdk> makeTerminalSdk(const std::filesystem::path& comLinkDirectory)
{
    return std::make_unique<ProtocolSdk>(comLinkDirectory);
}
