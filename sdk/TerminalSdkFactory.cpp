#include <stdexcept>

#include "sdk/TerminalSdk.h"

std::unique_ptr<TerminalSdk> makeTerminalSdk()
{
    throw std::runtime_error("the terminal layer is not built yet");
}
