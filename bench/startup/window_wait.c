// SPDX-License-Identifier: GPL-3.0-or-later
// window_wait PROGRAM [ARG...]: starts PROGRAM on $DISPLAY and reports, in
// milliseconds from just before its exec, when its first top-level window was
// mapped and when something was first drawn into it (the first damage the X
// server reports after the map), with the program's resident memory at each
// moment; then ends it (and what it started) with SIGTERM and waits for it.
//
// The times are taken with CLOCK_MONOTONIC as the X server's events arrive;
// the server sends them as it handles the requests, so what they add is the
// waiter's wake-up (well under a millisecond on an idle machine, a few on a
// busy one), the same for every program measured.
//
// Output, one line: map_ms paint_ms rss_map_kb rss_paint_kb hwm_kb
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// VmRSS or VmHWM of `pid` in KB; -1 when it cannot be read.
static long status_kb(pid_t pid, const char *field)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = strlen(field);
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = strtol(line + n + 1, NULL, 10);
            break;
        }
    }
    fclose(f);
    return kb;
}

// A window can go before its damage object is made; the error for it is no
// reason to stop.
static int ignore_error(Display *dpy, XErrorEvent *error)
{
    (void)dpy;
    (void)error;
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: window_wait PROGRAM [ARG...]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "window_wait: no display\n");
        return 1;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        fprintf(stderr, "window_wait: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_error);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("window_wait: fork");
        return 1;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        // A group of its own, so that the end reaches a wrapper's child too
        // (strace, valgrind).
        setpgid(0, 0);
        execvp(argv[1], argv + 1);
        perror("window_wait: exec");
        _exit(127);
    }

    Window shown = None;
    double mapped = -1, painted = -1;
    long rssMapped = -1, rssPainted = -1;
    // A damage object per top-level window the program makes, from its
    // creation, so that no drawing between the map and our request for it
    // goes unseen.
    while (painted < 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        const double t = now_ms();
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XDamageCreate(dpy, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && event.xmap.event == root && shown == None &&
                   !event.xmap.override_redirect) {
            shown = event.xmap.window;
            mapped = t - start;
            rssMapped = status_kb(pid, "VmRSS");
        } else if (event.type == damageEvent + XDamageNotify) {
            const XDamageNotifyEvent *d = (const XDamageNotifyEvent *)&event;
            XDamageSubtract(dpy, d->damage, None, None);
            if (shown != None && d->drawable == shown) {
                painted = t - start;
                rssPainted = status_kb(pid, "VmRSS");
            }
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "window_wait: %s ended before its window was drawn\n", argv[1]);
            return 1;
        }
    }
    const long hwm = status_kb(pid, "VmHWM");
    kill(-pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    printf("%.1f %.1f %ld %ld %ld\n", mapped, painted, rssMapped, rssPainted, hwm);
    return 0;
}
