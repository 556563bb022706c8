/*
 * Turns the system clock into a zone-free wall-clock LocalTime, and converts such times to and
 * from a fixed 19-character text. Text that FormatTime writes for a four-digit year reads back
 * through ParseTime to the same second.
 */
#include "platform/sdk/NotificationService.hpp"

#include <cstdio>
#include <ctime>

namespace mf {

using namespace std::chrono;

LocalTime NotificationService::SystemLocalNow() {
    std::time_t t = system_clock::to_time_t(system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C calendar counts years from 1900 and months from 0, so tm_year 124 with tm_mon 4
    // becomes May 2024.
    local_days day{year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                   std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
    return day + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

std::string NotificationService::FormatTime(LocalTime time) {
    // Flooring rather than truncating keeps the time of day non-negative for dates before 1970
    // too.
    auto day = floor<days>(time);
    year_month_day ymd{day};
    hh_mm_ss<seconds> hms{time - day};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(hms.hours().count()), static_cast<long long>(hms.minutes().count()),
                  static_cast<long long>(hms.seconds().count()));
    return buf;
}

std::optional<LocalTime> NotificationService::ParseTime(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    // The trailing %c matches only if something follows the seconds, which would make the count 7
    // instead of 6.
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    year_month_day ymd{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}};
    // ok() refuses days the calendar lacks, such as 2023-02-29.
    if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return local_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}

}  // namespace mf
