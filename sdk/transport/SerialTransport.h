#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sdk/transport/DescriptorTransport.h"

// The device file of COM port n: the entry "COM<n>" in `linkDirectory` when there is one
// (usually a link such as COM3 -> /dev/ttyUSB0), otherwise /dev/ttyS<n-1>. Nothing for n < 1.
// An empty linkDirectory holds no entries.
std::optional<std::string> serialPortPath(std::int32_t comPort, const std::filesystem::path& linkDirectory);

// A serial line in raw mode, 8 data bits, no parity, 1 stop bit, no flow control.
class SerialTransport final : public DescriptorTransport {
public:
    SerialTransport(std::string devicePath, std::int32_t baudRate, const WaitInterrupt* interrupt = nullptr)
        : DescriptorTransport(Kind::Device, interrupt), devicePath_(std::move(devicePath)), baudRate_(baudRate) {}

    // NoSuchPort when the device is missing or is no terminal device, PermissionDenied when
    // this user may not open it, BadEndpoint for a baud rate the line cannot run at.
    TransportStatus open(const Deadline& deadline) override;
    std::size_t largestFrame() const override { return 0; }
    // Ten bits a byte: start, eight data bits, stop.
    std::uint32_t bytesPerSecond() const override { return std::uint32_t(baudRate_ / 10); }

private:
    std::string devicePath_;
    std::int32_t baudRate_;
};
