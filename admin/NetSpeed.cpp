/*
 * Maps the network-speed codes of device setting 29 to names and back through one table. The codes
 * are not consecutive (0, 1, 4, 5, 8), so both directions scan linearly, and unknown input falls
 * back to code 0, "10M_H".
 */
#include "admin/NetSpeed.h"

#include <array>

namespace {

struct NetSpeed {
    int32_t code;
    const char16_t* name;
};

constexpr std::array<NetSpeed, 5> NetSpeeds{{
    {0, u"10M_H"},
    {1, u"100M_H"},
    {4, u"10M_F"},
    {5, u"100M_F"},
    {8, u"AUTO"},
}};

}  // namespace

QString netSpeedName(int32_t code)
{
    for (const NetSpeed& speed : NetSpeeds)
        if (speed.code == code)
            return QString::fromUtf16(speed.name);
    return QStringLiteral("10M_H");
}

int32_t netSpeedCode(const QString& name)
{
    for (const NetSpeed& speed : NetSpeeds)
        if (name == QStringView(speed.name))
            return speed.code;
    return 0;
}
