#pragma once

#include "desk_settings.h"
#include "local_clock.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The timer set file: a JSON document ("version" "1.0") holding a whole desk.
// Reading checks a document completely before anything is applied, so a file
// that is refused leaves the desk untouched.
namespace timer_set_file {

using json = nlohmann::ordered_json;

inline constexpr const char *version = "1.0";

// One card as a file describes it, checked and ready to apply.
struct EventRecord {
    QString name;
    // Picker indexes parsed from "time"; all 0 when it is malformed.
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::optional<LocalDateTime> target;

    bool operator==(const EventRecord &) const = default;
};

// The six settings that a file carries (show_timer_mode is never among them).
struct FileSettings {
    bool show_clock = true;
    bool sort_urgent = false;
    bool vibration = false;
    bool lock_desk = false;
    bool auto_delete = false;
    int auto_delete_delay = 60;

    bool operator==(const FileSettings &) const = default;
};

// A whole desk as read from a file.
struct Document {
    QString envName;
    std::vector<EventRecord> events;
    FileSettings settings;

    bool operator==(const Document &) const = default;
};

// Parses "H:M:S" the way a file's "time" is read: exactly three integer
// fields (blanks and a sign allowed) in 0..23, 0..59, 0..59. Anything else
// gives 00:00:00.
void parse_time(const QString &text, int &hour, int &minute, int &second);

// Checks a file's bytes; empty when the file must be refused.
std::optional<Document> read(const QByteArray &bytes);

// The settings object, members in file order.
json settings_json(const DeskSettings &settings);

// The whole document, members in file order.
json document_json(const QString &envName, json events, const DeskSettings &settings);

// The document in the file's text form: 4-space indentation, UTF-8, no BOM,
// native line ends, no line break after the last brace.
QByteArray serialize(const json &document);

// Writes a file's bytes beside `path` and renames them over it only once they
// are complete, so a save that fails or is cut short leaves the old file
// whole. On failure `error` (when given) says why.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace timer_set_file
