#pragma once
// The transfer lines that the records of a simulator's state file must give, formed here
// with printf rather than by the program's own formatter.
#include <QByteArray>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

inline QByteArray expectedTransferLines(const nlohmann::json& records, int machineNumber)
{
    QByteArray lines;
    for (const auto& r : records) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::sscanf(r.at("time").get<std::string>().c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour,
                    &minute, &second);
        char line[128];
        std::snprintf(line, sizeof line, "%05d %010d %05d %05d %d/%02d/%02d %02d:%02d:%02d %010d\r\n", machineNumber,
                      std::stoi(r.at("user").get<std::string>()), r.at("verify").get<int>(), r.at("state").get<int>(),
                      year, month, day, hour, minute, second, r.at("workcode").get<int>());
        lines += line;
    }
    return lines;
}
