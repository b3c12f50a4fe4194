// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/canberra_player.h"

#include "desktop/app_id.h"

#include <QCoreApplication>
#include <QLibrary>

#include <canberra.h>

#include <type_traits>

namespace {
// Every sound plays under this id, so stop() can name it.
constexpr uint32_t soundId = 1;

// libcanberra's calls, from the library opened at the first sound: the
// program starts without it and the five libraries it brings (the codecs,
// the sound theme's database), which only a ringing timer needs.
struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) change_props = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_cancel) cancel = nullptr;
    decltype(&ca_strerror) strerror = nullptr;
    // Why it could not be opened; empty when it was.
    QString error;
};

const Canberra &canberra()
{
    static const Canberra calls = [] {
        Canberra c;
        // Kept for the run: no unload while a sound may play.
        QLibrary library(QStringLiteral("canberra"), 0);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            c.error = library.errorString();
            return c;
        }
        const auto resolve = [&library](auto &call, const char *name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
                library.resolve(name));
            return call != nullptr;
        };
        if (!resolve(c.create, "ca_context_create") ||
            !resolve(c.destroy, "ca_context_destroy") ||
            !resolve(c.change_props, "ca_context_change_props") ||
            !resolve(c.play, "ca_context_play") || !resolve(c.cancel, "ca_context_cancel") ||
            !resolve(c.strerror, "ca_strerror"))
            c.error = library.errorString();
        return c;
    }();
    return calls;
}

QString reason(int code)
{
    return QString::fromUtf8(canberra().strerror(code));
}
} // namespace

CanberraPlayer::CanberraPlayer() = default;

CanberraPlayer::~CanberraPlayer()
{
    if (context)
        canberra().destroy(context);
}

bool CanberraPlayer::play(const QString &event, QString *error)
{
    if (!context) {
        const Canberra &ca = canberra();
        if (!ca.error.isEmpty()) {
            if (error)
                *error = ca.error;
            return false;
        }
        const int created = ca.create(&context);
        if (created < 0) {
            context = nullptr;
            if (error)
                *error = reason(created);
            return false;
        }
        // The mixer of the sound server lists the sound under the program.
        ca.change_props(context, CA_PROP_APPLICATION_NAME, "Kelvo Timers",
                                CA_PROP_APPLICATION_ID, kelvo_app_id, CA_PROP_APPLICATION_ICON_NAME,
                                kelvo_app_id, nullptr);
    }
    // A second card running out while the sound plays starts it again rather
    // than over it.
    canberra().cancel(context, soundId);
    const QByteArray description =
        QCoreApplication::translate("CanberraPlayer", "A timer ran out").toUtf8();
    const int played =
        canberra().play(context, soundId, CA_PROP_EVENT_ID, event.toUtf8().constData(),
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
        canberra().cancel(context, soundId);
}
