#include "timer_set_file.h"

#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace timer_set_file {
namespace {

// Read documents use a sorted map: key order means nothing to the reader,
// and the insertion-ordered map looks keys up linearly, which makes a file
// with a few hundred thousand keys take minutes to parse.
using parsed_json = nlohmann::json;

// Thrown inside read() by the checks below; read() turns it into a refusal,
// so a file is either taken whole or not at all.
struct Refused {};

// The member `key` of `object`, or null when it is missing.
const parsed_json *member(const parsed_json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString text_or(const parsed_json &object, const char *key, const QString &fallback)
{
    const parsed_json *value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw Refused{};
    return QString::fromStdString(value->get_ref<const std::string &>());
}

bool boolean_or(const parsed_json &object, const char *key, bool fallback)
{
    const parsed_json *value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        throw Refused{};
    return value->get<bool>();
}

// A whole number of seconds in the drawer slider's range; 10.0 counts as 10.
int delay_or(const parsed_json &object, const char *key, int fallback)
{
    const parsed_json *value = member(object, key);
    if (!value)
        return fallback;
    constexpr int lowest = 0;
    constexpr int highest = 120;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > std::uint64_t(highest))
            throw Refused{};
        return int(n);
    }
    if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        if (n < lowest || n > highest)
            throw Refused{};
        return int(n);
    }
    if (value->is_number_float()) {
        const double n = value->get<double>();
        // The comparisons are false for NaN, which is refused with the rest.
        if (!(n >= lowest && n <= highest) || n != double(int(n)))
            throw Refused{};
        return int(n);
    }
    throw Refused{};
}

// Integers go through the exact integer conversion; a fraction, an exponent or
// an integer beyond int64 goes through the floating-point one.
std::optional<LocalDateTime> target_of(const parsed_json &record)
{
    const parsed_json *value = member(record, "target");
    if (!value || value->is_null())
        return std::nullopt;
    std::optional<LocalDateTime> target;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            target = local_clock::from_epoch_ms(std::int64_t(n));
        else
            target = local_clock::from_epoch_ms(double(n));
    } else if (value->is_number_integer()) {
        target = local_clock::from_epoch_ms(value->get<std::int64_t>());
    } else if (value->is_number_float()) {
        target = local_clock::from_epoch_ms(value->get<double>());
    } else {
        throw Refused{};
    }
    if (!target)
        throw Refused{};
    return target;
}

EventRecord event_of(const parsed_json &record)
{
    if (!record.is_object())
        throw Refused{};
    EventRecord event;
    event.name = text_or(record, "name", QString());
    parse_time(text_or(record, "time", QStringLiteral("00:00:00")), event.hour, event.minute,
               event.second);
    event.target = target_of(record);
    return event;
}

FileSettings settings_of(const parsed_json &document)
{
    FileSettings settings;
    const parsed_json *object = member(document, "settings");
    if (!object)
        return settings;
    if (!object->is_object())
        throw Refused{};
    settings.show_clock = boolean_or(*object, "showClock", settings.show_clock);
    settings.sort_urgent = boolean_or(*object, "sortUrgentFirst", settings.sort_urgent);
    settings.vibration = boolean_or(*object, "vibration", settings.vibration);
    settings.lock_desk = boolean_or(*object, "locked", settings.lock_desk);
    settings.auto_delete = boolean_or(*object, "autoDelete", settings.auto_delete);
    settings.auto_delete_delay = delay_or(*object, "autoDeleteDelay", settings.auto_delete_delay);
    return settings;
}

// One field of "time": optional white space, an optional sign, ASCII digits,
// optional white space. White space is anything QChar::isSpace() accepts.
// Only the digits 0-9 count: other Unicode decimal digits (Arabic-Indic,
// full-width, ...) and digit separators are refused, so a field written with
// them makes the whole time 00:00:00.
std::optional<int> time_field(const QString &field)
{
    const QString text = field.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Saturate: anything past 99 is out of range anyway, however long.
        value = std::min(value * 10 + int(c - u'0'), 1000);
    }
    return negative ? -value : value;
}

} // namespace

void parse_time(const QString &text, int &hour, int &minute, int &second)
{
    hour = minute = second = 0;
    const QStringList fields = text.split(u':');
    if (fields.size() != 3)
        return;
    const std::optional<int> h = time_field(fields[0]);
    const std::optional<int> m = time_field(fields[1]);
    const std::optional<int> s = time_field(fields[2]);
    if (!h || !m || !s || *h < 0 || *h > 23 || *m < 0 || *m > 59 || *s < 0 || *s > 59)
        return;
    hour = *h;
    minute = *m;
    second = *s;
}

std::optional<Document> read(const QByteArray &bytes)
{
    // The parser skips a leading byte-order mark silently, and it takes a NUL
    // byte for the end of its input, so "{...}\0junk" would pass. Neither may
    // appear in a JSON text (a NUL inside a string must be escaped).
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.contains('\0'))
        return std::nullopt;

    // Strict parse: one JSON text, white space around it, no comments. Strings
    // are checked as strict UTF-8 (no overlong forms, surrogates or code points
    // past U+10FFFF), and a non-ASCII byte elsewhere is a syntax error, so the
    // whole file is valid UTF-8 once this succeeds. The parser works with an
    // explicit stack and values free their children iteratively, so deep
    // nesting costs memory, not the call stack.
    parsed_json document;
    try {
        document = parsed_json::parse(bytes.cbegin(), bytes.cend(), nullptr,
                                      /*allow_exceptions=*/false, /*ignore_comments=*/false);
    } catch (const std::bad_alloc &) {
        // A file too big for memory is refused like any other unreadable file.
        return std::nullopt;
    }
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;

    const parsed_json *fileVersion = member(document, "version");
    if (!fileVersion || !fileVersion->is_string() ||
        fileVersion->get_ref<const std::string &>() != version)
        return std::nullopt;

    try {
        Document result;
        result.envName = text_or(document, "envName", QString());
        if (const parsed_json *events = member(document, "events")) {
            if (!events->is_array())
                throw Refused{};
            result.events.reserve(events->size());
            for (const parsed_json &record : *events)
                result.events.push_back(event_of(record));
        }
        result.settings = settings_of(document);
        return result;
    } catch (const Refused &) {
        return std::nullopt;
    }
}

json settings_json(const DeskSettings &settings)
{
    json object = json::object();
    object["showClock"] = settings.show_clock;
    object["sortUrgentFirst"] = settings.sort_urgent;
    object["vibration"] = settings.vibration;
    object["locked"] = settings.lock_desk;
    object["autoDelete"] = settings.auto_delete;
    object["autoDeleteDelay"] = settings.auto_delete_delay;
    return object;
}

json document_json(const QString &envName, json events, const DeskSettings &settings)
{
    json object = json::object();
    object["version"] = version;
    object["envName"] = envName.toStdString();
    object["events"] = std::move(events);
    object["settings"] = settings_json(settings);
    return object;
}

QByteArray serialize(const json &document)
{
    // nlohmann's pretty form is already the file's form: ": " after keys,
    // "[]" for an empty array, only the escapes JSON requires (lowercase
    // \u00xx), everything else as UTF-8. Raw line breaks can only be its own,
    // since those inside texts are escaped.
    QByteArray text = QByteArray::fromStdString(
        document.dump(4, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace));
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace timer_set_file
