// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_settings.h"
#include "core/local_clock.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// The timer set file: a JSON document ("version" "1.0") holding a whole desk.
// Reading checks a document completely before anything is applied, so a file
// that is refused leaves the desk untouched; every refusal and every failed
// write comes with its reason, in words for the user.
namespace timer_set_file {

using json = nlohmann::ordered_json;

inline constexpr const char *version = "1.0";

// What Open takes at most. The size covers any real desk many times over; the
// number of cards is what a desk shows smoothly: up to 2,000 running cards
// cost the window's tick the same per card, beyond that more per card
// (docs/performance.md); texts are as long as a text
// field holds (QLineEdit's default maximum), so every name the reader takes
// comes back whole on the next save. The count of JSON values bounds the memory
// that parsing a file of many small values (a few hundred megabytes of
// "{}" elements, say) could take before any check runs.
inline constexpr qint64 max_file_size = 64 * 1024 * 1024;
inline constexpr int max_events = 2000;
inline constexpr int max_text_length = 32767;
inline constexpr std::int64_t max_values = 1'000'000;

// One card as a file holds it: what the writer takes and what the reader gives.
struct EventRecord {
    QString name;
    // The pickers' texts joined by ":", as the file holds them. The reader
    // gives it as two digits each ("07:05:03"), or "00:00:00" when the file's
    // text is malformed; parse_time() turns it into picker indexes.
    QString time = QStringLiteral("00:00:00");
    std::optional<LocalDateTime> target;
    // The instant the file's target names, as read, or the end of a duration
    // that counts real time. When set the writer writes it rather than
    // target read through the zone, so a time that a summer-time step back
    // repeats keeps its occurrence. target stays the wall-clock time it shows.
    std::optional<Instant> target_instant;
    // "target" or "duration"; with running, whether the card counts toward
    // its target. Older files have neither: stopped, "target".
    QString mode = QStringLiteral("target");
    bool running = false;
    // The file's "remaining": the seconds a paused card holds (a whole
    // number >= 0); empty for a card that is not paused.
    std::optional<std::int64_t> remaining;
    // The file's "id" when it is a positive whole number (as text or as a
    // number) that no earlier record of the file has; else 0.
    std::uint64_t id = 0;

    // The same timer, whatever id each record carries.
    bool operator==(const EventRecord &other) const
    {
        return name == other.name && time == other.time && target == other.target &&
               mode == other.mode && running == other.running && remaining == other.remaining;
    }
};

// The settings a file holds when it has none: as a new desk's, but a delay of 60.
DeskSettings file_defaults();

// A whole desk as read from a file.
struct Document {
    QString envName;
    std::vector<EventRecord> events;
    // The six that a file carries; show_timer_mode is never among them.
    DeskSettings settings = file_defaults();

    bool operator==(const Document &) const = default;
};

// Parses "H:M:S" the way a file's "time" is read: exactly three integer
// fields (blanks and a sign allowed) in 0..23, 0..59, 0..59. Anything else
// gives 00:00:00.
void parse_time(const QString &text, int &hour, int &minute, int &second);

// Checks a file's bytes; empty when the file must be refused, with the reason
// in *error ("line 3, column 18: ...", "\"events\" must be an array", ...).
std::optional<Document> read(const QByteArray &bytes, QString *error = nullptr);

// Reads and checks the file at `path`: a regular file (or a link to one) of at
// most max_file_size bytes. A FIFO, a device or a folder is refused without
// being read, and without blocking.
std::optional<Document> read_file(const QString &path, QString *error = nullptr);

// One card's record, members in file order. Empty when the target cannot be
// written as a value the reader takes back (outside the years the local clock
// converts), with the reason in *error: such a target is never written as null.
std::optional<json> event_json(const EventRecord &record, std::uint64_t id,
                               QString *error = nullptr);

// The settings object, members in file order.
json settings_json(const DeskSettings &settings);

// The whole document, members in file order.
json document_json(const QString &envName, json events, const DeskSettings &settings);

// The document in the file's text form: 4-space indentation, UTF-8, no BOM,
// native line ends, no line break after the last brace.
QByteArray serialize(const json &document);

// The bytes serialize() writes for `text` inside its quotes: escapes count
// as written ("\u0001" is six), other characters as UTF-8.
qint64 written_size(const QString &text);
// At most what one timer's record takes besides its name, and the document
// besides its project name and timers.
inline constexpr qint64 record_overhead = 512;
inline constexpr qint64 document_overhead = 512;

// Writes a file's bytes beside `path` and renames them over it only once they
// are complete and on disk, so a save that fails or is cut short (a full disk,
// a quota, a crash) leaves the old file byte for byte. A path that exists and
// is not a regular file (or a link to one) is refused, as is a link that
// another user put in a shared sticky folder (/tmp), and so are more bytes
// than the reader takes (max_file_size): every file written reads back. On
// failure *error says why, in the system's words where the system gave the
// reason.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace timer_set_file
