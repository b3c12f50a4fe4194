// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/timer_set_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <unordered_set>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace timer_set_file {
namespace {

// Read documents use a sorted map: key order means nothing to the reader,
// and the insertion-ordered map looks keys up linearly, which makes a file
// with a few hundred thousand keys take minutes to parse.
using parsed_json = nlohmann::json;

// Thrown inside read() by the checks below; read() turns it into a refusal
// with its reason, so a file is either taken whole or not at all.
struct Refused {
    QString reason;
};

// Thrown by the parser's callback when a file holds more than the reader takes.
struct TooLarge {
    QString reason;
};

// Where a record's problem lies: "timer 3: ".
QString timer_prefix(std::size_t index)
{
    return QCoreApplication::translate("timer_set_file", "timer %1: ").arg(index + 1);
}

// JSON text as it is: unlike QString::fromUtf8, a leading U+FEFF is a
// character of the text, not a byte-order mark to drop. The parser has checked
// the UTF-8 already.
QString text_of(const std::string &utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

// The member `key` of `object`, or null when it is missing.
const parsed_json *member(const parsed_json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString text_or(const parsed_json &object, const char *key, const QString &fallback,
                const QString &where = QString())
{
    const parsed_json *value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw Refused{where + QCoreApplication::translate("timer_set_file", "\"%1\" must be a text")
                                  .arg(QLatin1String(key))};
    QString text = text_of(value->get_ref<const std::string &>());
    if (text.size() > max_text_length)
        throw Refused{where + QCoreApplication::translate("timer_set_file",
                                                          "\"%1\" is longer than %2 characters")
                                  .arg(QLatin1String(key))
                                  .arg(max_text_length)};
    return text;
}

bool boolean_or(const parsed_json &object, const char *key, bool fallback)
{
    const parsed_json *value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        throw Refused{QCoreApplication::translate("timer_set_file", "\"%1\" must be true or false")
                          .arg(QLatin1String(key))};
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
    const Refused refused{
        QCoreApplication::translate("timer_set_file", "\"%1\" must be a whole number from %2 to %3")
            .arg(QLatin1String(key))
            .arg(lowest)
            .arg(highest)};
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > std::uint64_t(highest))
            throw refused;
        return int(n);
    }
    if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        if (n < lowest || n > highest)
            throw refused;
        return int(n);
    }
    if (value->is_number_float()) {
        const double n = value->get<double>();
        // The comparisons are false for NaN, which is refused with the rest.
        if (!(n >= lowest && n <= highest) || n != double(int(n)))
            throw refused;
        return int(n);
    }
    throw refused;
}

// Integers go through the exact integer conversion; a fraction, an exponent or
// an integer beyond int64 goes through the floating-point one.
// A whole number of milliseconds also gives its instant in *instant.
std::optional<LocalDateTime> target_of(const parsed_json &record, const QString &where,
                                       std::optional<Instant> *instant)
{
    const parsed_json *value = member(record, "target");
    if (!value || value->is_null())
        return std::nullopt;
    std::optional<LocalDateTime> target;
    std::optional<std::int64_t> whole;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            whole = std::int64_t(n);
        else
            target = local_clock::from_epoch_ms(double(n));
    } else if (value->is_number_integer()) {
        whole = value->get<std::int64_t>();
    } else if (value->is_number_float()) {
        target = local_clock::from_epoch_ms(value->get<double>());
    } else {
        throw Refused{where +
                      QCoreApplication::translate(
                          "timer_set_file", "\"target\" must be a number of milliseconds or null")};
    }
    if (whole) {
        target = local_clock::from_epoch_ms(*whole);
        if (target)
            *instant = Instant{std::chrono::milliseconds{*whole}};
    }
    if (!target)
        throw Refused{where + QCoreApplication::translate(
                                  "timer_set_file", "\"target\" lies outside the years 1 to 9999")};
    return target;
}

QString time_text(int hour, int minute, int second)
{
    return QString::asprintf("%02d:%02d:%02d", hour, minute, second);
}

// A record's "id" as the desk takes it: a positive whole number, written as
// text ("12", as this program writes it) or as a number; else 0, and the desk
// gives the timer an id of its own. Ids above 2^53 are not taken, so a script
// that reads them as JSON numbers gets them exactly.
std::uint64_t id_of(const parsed_json &record)
{
    constexpr std::uint64_t largest = std::uint64_t(1) << 53;
    const parsed_json *value = member(record, "id");
    if (!value)
        return 0;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        return n <= largest ? n : 0;
    }
    if (!value->is_string())
        return 0;
    const std::string &text = value->get_ref<const std::string &>();
    if (text.empty() || text.size() > 16 || text[0] == '0')
        return 0;
    std::uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + std::uint64_t(c - '0');
    }
    return n <= largest ? n : 0;
}

EventRecord event_of(const parsed_json &record, std::size_t index)
{
    const QString where = timer_prefix(index);
    if (!record.is_object())
        throw Refused{where + QCoreApplication::translate("timer_set_file",
                                                          "each timer must be a JSON object")};
    EventRecord event;
    event.name = text_or(record, "name", QString(), where);
    int hour = 0;
    int minute = 0;
    int second = 0;
    parse_time(text_or(record, "time", QStringLiteral("00:00:00"), where), hour, minute, second);
    event.time = time_text(hour, minute, second);
    event.target = target_of(record, where, &event.target_instant);
    // Files written before these two members existed, or by another tool,
    // open stopped in mode "target": a value of the wrong kind is not worth
    // refusing a desk for.
    if (const parsed_json *mode = member(record, "mode");
        mode && mode->is_string() && (*mode == "target" || *mode == "duration"))
        event.mode = text_of(mode->get_ref<const std::string &>());
    if (const parsed_json *running = member(record, "running"); running && running->is_boolean())
        event.running = running->get<bool>();
    // Other tools write "remaining" in their own ways: only a whole number of
    // seconds on a running card means paused, anything else is ignored.
    if (const parsed_json *remaining = member(record, "remaining");
        remaining && event.running && remaining->is_number_integer()) {
        constexpr std::int64_t longest = std::int64_t(1) << 40;
        if (remaining->is_number_unsigned()) {
            const auto n = remaining->get<std::uint64_t>();
            if (n <= std::uint64_t(longest))
                event.remaining = std::int64_t(n);
        } else if (const auto n = remaining->get<std::int64_t>(); n >= 0 && n <= longest) {
            event.remaining = n;
        }
    }
    event.id = id_of(record);
    return event;
}

DeskSettings settings_of(const parsed_json &document)
{
    DeskSettings settings = file_defaults();
    const parsed_json *object = member(document, "settings");
    if (!object)
        return settings;
    if (!object->is_object())
        throw Refused{
            QCoreApplication::translate("timer_set_file", "\"settings\" must be a JSON object")};
    settings.show_clock = boolean_or(*object, "showClock", settings.show_clock);
    settings.sort_urgent = boolean_or(*object, "sortUrgentFirst", settings.sort_urgent);
    settings.vibration = boolean_or(*object, "vibration", settings.vibration);
    settings.lock_desk = boolean_or(*object, "locked", settings.lock_desk);
    settings.auto_delete = boolean_or(*object, "autoDelete", settings.auto_delete);
    settings.auto_delete_delay = delay_or(*object, "autoDeleteDelay", settings.auto_delete_delay);
    settings.sound = boolean_or(*object, "sound", settings.sound);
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

// "line 3, column 18: syntax error while parsing object - unexpected '}'":
// the parser's own description without its exception prefix.
QString parse_error_reason(const parsed_json::exception &error)
{
    std::string what = error.what();
    const std::string marker = "parse error at ";
    if (const auto at = what.find(marker); at != std::string::npos)
        what.erase(0, at + marker.size());
    else if (const auto bracket = what.find("] "); bracket != std::string::npos)
        what.erase(0, bracket + 2);
    // What the parser quotes of the input may end inside a UTF-8 sequence.
    return QString::fromUtf8(what);
}

QString size_text(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat);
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

DeskSettings file_defaults()
{
    DeskSettings settings;
    settings.auto_delete_delay = 60;
    return settings;
}

namespace {

// Why the bytes cannot be a timer set file before any parsing; empty when
// they may be one.
QString bytes_fault(const QByteArray &bytes)
{
    // The parser skips a leading byte-order mark silently, and it takes a NUL
    // byte for the end of its input, so "{...}\0junk" would pass. Neither may
    // appear in a JSON text (a NUL inside a string must be escaped).
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QCoreApplication::translate(
            "timer_set_file", "the file begins with a byte-order mark, which a JSON text may not");
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return QCoreApplication::translate("timer_set_file",
                                           "byte %1 is a NUL byte, which a JSON text may not hold")
            .arg(nul + 1);
    if (bytes.size() > max_file_size)
        return QCoreApplication::translate("timer_set_file", "the file is larger than %1")
            .arg(size_text(max_file_size));
    return {};
}

// Strict parse: one JSON text, white space around it, no comments. Strings
// are checked as strict UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF), and a non-ASCII byte elsewhere is a syntax error, so the
// whole file is valid UTF-8 once this succeeds. The parser works with an
// explicit stack and values free their children iteratively, so deep
// nesting costs memory, not the call stack. Throws the parser's exceptions,
// and TooLarge as soon as the file holds more values, or more timers, than
// the reader takes: a file of a few megabytes of "{}" elements must not
// cost gigabytes before it is refused.
parsed_json parse_strict(const QByteArray &bytes)
{
    std::int64_t values = 0;
    std::int64_t timers = 0;
    bool inEvents = false;
    const parsed_json::parser_callback_t count = [&](int depth, parsed_json::parse_event_t event,
                                                     parsed_json &parsed) {
        using event_t = parsed_json::parse_event_t;
        if (event == event_t::key) {
            if (depth == 1)
                inEvents = parsed == "events";
            return true;
        }
        if (event == event_t::object_end || event == event_t::array_end)
            return true;
        if (++values > max_values)
            throw TooLarge{QCoreApplication::translate("timer_set_file",
                                                       "the file holds more than %1 JSON values")
                               .arg(max_values)};
        if (depth == 2 && inEvents && ++timers > max_events)
            throw TooLarge{QCoreApplication::translate(
                               "timer_set_file",
                               "the file holds more than %1 timers, more than a desk can show")
                               .arg(max_events)};
        return true;
    };
    return parsed_json::parse(bytes.cbegin(), bytes.cend(), count,
                              /*allow_exceptions=*/true, /*ignore_comments=*/false);
}

// The document of a parsed file whose version is right; throws Refused.
Document document_of(const parsed_json &document)
{
    Document result;
    result.envName = text_or(document, "envName", QString());
    if (const parsed_json *events = member(document, "events")) {
        if (!events->is_array())
            throw Refused{
                QCoreApplication::translate("timer_set_file", "\"events\" must be an array")};
        result.events.reserve(events->size());
        std::unordered_set<std::uint64_t> ids;
        for (const parsed_json &record : *events) {
            result.events.push_back(event_of(record, result.events.size()));
            // A repeated id is dropped; the desk gives the timer a new one.
            std::uint64_t &id = result.events.back().id;
            if (id != 0 && !ids.insert(id).second)
                id = 0;
        }
    }
    result.settings = settings_of(document);
    return result;
}

} // namespace

std::optional<Document> read(const QByteArray &bytes, QString *error)
{
    const auto refuse = [error](const QString &reason) -> std::optional<Document> {
        if (error)
            *error = reason;
        return std::nullopt;
    };

    if (const QString fault = bytes_fault(bytes); !fault.isEmpty())
        return refuse(fault);
    parsed_json document;
    try {
        document = parse_strict(bytes);
    } catch (const parsed_json::exception &e) {
        // Syntax errors with their line and column; a number too large for a
        // double ("1e400") with the number.
        return refuse(parse_error_reason(e));
    } catch (const TooLarge &e) {
        return refuse(e.reason);
    } catch (const std::bad_alloc &) {
        // A file too big for memory is refused like any other unreadable file.
        return refuse(QCoreApplication::translate("timer_set_file",
                                                  "the file is too large to read into memory"));
    }
    if (!document.is_object())
        return refuse(QCoreApplication::translate(
            "timer_set_file", "not a timer set file: the document is not a JSON object"));

    const parsed_json *fileVersion = member(document, "version");
    if (!fileVersion)
        return refuse(QCoreApplication::translate("timer_set_file",
                                                  "not a timer set file: \"version\" is missing"));
    if (!fileVersion->is_string() || fileVersion->get_ref<const std::string &>() != version)
        return refuse(
            QCoreApplication::translate("timer_set_file", "\"version\" must be the text \"%1\"")
                .arg(QLatin1String(version)));

    try {
        return document_of(document);
    } catch (const Refused &e) {
        return refuse(e.reason);
    }
}

#ifdef Q_OS_UNIX
namespace {

// Why a file of this kind is not read; empty for a regular file.
QString not_a_regular_file(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return QCoreApplication::translate("timer_set_file", "it is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        return QCoreApplication::translate(
            "timer_set_file", "it is not a regular file (a pipe, a device or a socket)");
    return {};
}

} // namespace
#endif

std::optional<Document> read_file(const QString &path, QString *error)
{
    const auto refuse = [error](const QString &reason) -> std::optional<Document> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QByteArray bytes;
#ifdef Q_OS_UNIX
    // A folder, a FIFO or a device is refused before it is opened: opening a
    // FIFO waits for a writer, and opening a device may do something of its
    // own. The file is then opened without blocking and checked again through
    // the open file, so that one put in its place meanwhile is refused all the
    // same, and what is read is what was checked.
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return refuse(qt_error_string(errno));
    if (const QString kind = not_a_regular_file(info); !kind.isEmpty())
        return refuse(kind);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(qt_error_string(errno));
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &info) != 0)
        return refuse(qt_error_string(errno));
    if (const QString kind = not_a_regular_file(info); !kind.isEmpty())
        return refuse(kind);
    if (info.st_size > max_file_size)
        return refuse(
            QCoreApplication::translate("timer_set_file", "the file is larger than %1 (it has %2)")
                .arg(size_text(max_file_size), size_text(info.st_size)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return refuse(file.errorString());
#else
    const QFileInfo info(path);
    if (info.isDir())
        return refuse(QCoreApplication::translate("timer_set_file", "it is a folder, not a file"));
    if (info.exists() && !info.isFile())
        return refuse(QCoreApplication::translate("timer_set_file", "it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
#endif
    // One byte past the limit tells a file that grew since it was checked.
    bytes = file.read(max_file_size + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    if (bytes.size() > max_file_size)
        return refuse(QCoreApplication::translate("timer_set_file", "the file is larger than %1")
                          .arg(size_text(max_file_size)));
    return read(bytes, error);
}

std::optional<json> event_json(const EventRecord &record, std::uint64_t id, QString *error)
{
    json target = nullptr;
    if (record.target) {
        std::optional<std::int64_t> ms;
        if (!record.target_instant)
            ms = local_clock::to_epoch_ms(*record.target);
        else if (local_clock::to_local(*record.target_instant))
            ms = std::chrono::floor<std::chrono::milliseconds>(*record.target_instant)
                     .time_since_epoch()
                     .count();
        if (!ms) {
            if (error)
                *error = QCoreApplication::translate(
                             "timer_set_file",
                             "the target of the timer \"%1\" lies outside the years a timer set "
                             "file can hold")
                             .arg(record.name);
            return std::nullopt;
        }
        target = *ms;
    }
    json object = json::object();
    object["id"] = std::to_string(id);
    object["name"] = record.name.toStdString();
    object["time"] = record.time.toStdString();
    object["target"] = std::move(target);
    object["fired"] = false;
    object["deleteIn"] = nullptr;
    object["remaining"] = record.remaining ? json(*record.remaining) : json(nullptr);
    object["expiredAt"] = nullptr;
    object["duration"] = nullptr;
    object["mode"] = record.mode.toStdString();
    object["running"] = record.running;
    return object;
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
    object["sound"] = settings.sound;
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
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // QSaveFile would replace a FIFO or a device node with a regular file.
    // QFileInfo follows links, so a link to a regular file is saved through.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(
            info.isDir()
                ? QCoreApplication::translate("timer_set_file", "it is a folder, not a file")
                : QCoreApplication::translate(
                      "timer_set_file", "it is not a regular file (a pipe, a device or a socket)"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // QSaveFile buffers a small document and writes it out in commit(), which
    // renames the new file over the old one even when that last write failed
    // (a full disk, a quota). Flushing first makes the failure show here, and
    // the old file stays. The system's reason is taken from errno: a failed
    // flush leaves QSaveFile saying only "Unknown error".
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        const QString reason = errno != 0 ? qt_error_string(errno) : file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
#ifdef Q_OS_UNIX
    // commit() syncs but ignores what the sync reports; a file system that
    // allocates late (or a quota) may report the lack of space only here.
    if (::fsync(file.handle()) != 0) {
        const QString reason = qt_error_string(errno);
        file.cancelWriting();
        return fail(reason);
    }
#endif
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace timer_set_file
