#include "timer_set_file.h"

namespace timer_set_file {

void parse_time(const QString &, int &hour, int &minute, int &second)
{
    hour = minute = second = 0;
}

std::optional<Document> read(const QByteArray &)
{
    return std::nullopt;
}

json settings_json(const DeskSettings &)
{
    return json::object();
}

json document_json(const QString &, json, const DeskSettings &)
{
    return json::object();
}

QByteArray serialize(const json &document)
{
    return QByteArray::fromStdString(document.dump(4));
}

} // namespace timer_set_file
