// SPDX-License-Identifier: GPL-3.0-or-later
#include "canberra_player.h"

#include "app_id.h"

#include <QCoreApplication>

#include <canberra.h>

namespace {
// Every sound plays under this id, so stop() can name it.
constexpr uint32_t soundId = 1;

QString reason(int code)
{
    return QString::fromUtf8(ca_strerror(code));
}
} // namespace

CanberraPlayer::CanberraPlayer() = default;

CanberraPlayer::~CanberraPlayer()
{
    if (context)
        ca_context_destroy(context);
}

bool CanberraPlayer::play(const QString &event, QString *error)
{
    if (!context) {
        const int created = ca_context_create(&context);
        if (created < 0) {
            context = nullptr;
            if (error)
                *error = reason(created);
            return false;
        }
        // The mixer of the sound server lists the sound under the program.
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Kelvo Timers",
                                CA_PROP_APPLICATION_ID, kelvo_app_id, CA_PROP_APPLICATION_ICON_NAME,
                                kelvo_app_id, nullptr);
    }
    // A second card running out while the sound plays starts it again rather
    // than over it.
    ca_context_cancel(context, soundId);
    const QByteArray description =
        QCoreApplication::translate("CanberraPlayer", "A timer ran out").toUtf8();
    const int played =
        ca_context_play(context, soundId, CA_PROP_EVENT_ID, event.toUtf8().constData(),
                        CA_PROP_EVENT_DESCRIPTION, description.constData(), nullptr);
    if (played < 0) {
        if (error)
            *error = reason(played);
        return false;
    }
    return true;
}

void CanberraPlayer::stop()
{
    if (context)
        ca_context_cancel(context, soundId);
}
