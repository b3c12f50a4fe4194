// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry point over timer_set_file::read. Besides what the sanitizers
// catch, every accepted document must hold only values the desk can take, and
// must read back the same after being written in the file's text form.

#include "core/timer_set_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace timer_set_file;

namespace {

void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "kelvo-fuzz-read: %s\n", what);
        std::abort();
    }
}

QString hms(int hour, int minute, int second)
{
    return QString::asprintf("%02d:%02d:%02d", hour, minute, second);
}

void check_document(const Document &document)
{
    DeskSettings desk;
    desk.show_clock = document.settings.show_clock;
    desk.sort_urgent = document.settings.sort_urgent;
    desk.vibration = document.settings.vibration;
    desk.lock_desk = document.settings.lock_desk;
    desk.auto_delete = document.settings.auto_delete;
    desk.auto_delete_delay = document.settings.auto_delete_delay;
    require(desk.auto_delete_delay >= 0 && desk.auto_delete_delay <= 120,
            "the delay is in the slider's range");

    json events = json::array();
    Document expected = document;
    for (EventRecord &event : expected.events) {
        int hour = -1, minute = -1, second = -1;
        parse_time(event.time, hour, minute, second);
        require(event.time == hms(hour, minute, second), "the time is given as two digits each");
        // Every target the reader accepts, the writer writes back.
        std::optional<json> record = event_json(event, 1);
        require(record.has_value(), "an accepted record is written back");
        events.push_back(std::move(*record));
        // A file keeps whole milliseconds, dropped toward zero; the clock is UTC here.
        if (event.target) {
            const auto us = event.target->time_since_epoch().count();
            event.target = LocalDateTime{std::chrono::microseconds{us / 1000 * 1000}};
        }
    }

    const QByteArray text = serialize(document_json(document.envName, std::move(events), desk));
    const std::optional<Document> again = read(text);
    require(again.has_value(), "a written document is accepted");
    require(*again == expected, "a written document reads back the same");
}

// "time" is reached only through a valid document; short inputs also go to
// its parser directly.
void check_time(const QByteArray &bytes)
{
    int hour = -1, minute = -1, second = -1;
    parse_time(QString::fromUtf8(bytes), hour, minute, second);
    require(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59,
            "a parsed time is in range");
    int h = -1, m = -1, s = -1;
    parse_time(hms(hour, minute, second), h, m, s);
    require(h == hour && m == minute && s == second, "a formatted time parses back");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // UTC has no gaps or overlaps, so a target converts back exactly.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // No copy: reading past the end hits the fuzzer's own buffer bounds.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size <= 64)
        check_time(bytes);
    if (const std::optional<Document> document = read(bytes))
        check_document(*document);
    return 0;
}
