// SPDX-License-Identifier: GPL-3.0-or-later
// How long a program's window thread leaves its X events waiting, for the
// end-to-end runs.
//
//   x_ping WINDOW STOPFILE
//     sends the window the window manager's ping (_NET_WM_PING, which Qt
//     answers from the window's thread as it handles its events), one at a
//     time, the next 20 ms after each answer, until the file STOPFILE
//     exists; then prints "PINGS LONGEST" (the number of pings answered,
//     and the longest time one waited for its answer, in ms, the one
//     pending at the end counted too).  Exits 3 when the window went away
//     meanwhile (what was measured until then is printed all the same).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

static int gone = 0;

static int on_error(Display* d, XErrorEvent* e)
{
    (void)d;
    if (e->error_code == BadWindow)
        gone = 1;
    return 0;
}

static long long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: x_ping WINDOW STOPFILE\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x_ping: no X display\n");
        return 2;
    }
    XSetErrorHandler(on_error);
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const Window root = DefaultRootWindow(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    // Qt sends the answer to the root window, to whoever follows its
    // structure (or redirects its children: the window manager).
    XSelectInput(d, root, StructureNotifyMask);
    XSelectInput(d, window, StructureNotifyMask);
    XSync(d, False);

    long pings = 0, longest = 0;
    unsigned long stamp = 0;
    long long sent = -1, next = now_ms();
    while (!gone && access(argv[2], F_OK) != 0) {
        const long long t = now_ms();
        if (sent < 0 && t >= next) {
            XEvent e = {0};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = (long)ping;
            e.xclient.data.l[1] = (long)++stamp;
            e.xclient.data.l[2] = (long)window;
            XSendEvent(d, window, False, NoEventMask, &e);
            XFlush(d);
            sent = t;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == DestroyNotify && e.xdestroywindow.window == window)
                gone = 1;
            if (e.type == UnmapNotify && e.xunmap.window == window)
                gone = 1;
            if (e.type == ClientMessage && e.xclient.message_type == protocols && (Atom)e.xclient.data.l[0] == ping
                && (unsigned long)e.xclient.data.l[1] == stamp && sent >= 0) {
                const long waited = (long)(now_ms() - sent);
                if (waited > longest)
                    longest = waited;
                ++pings;
                sent = -1;
                next = now_ms() + 20;
            }
        }
        if (sent >= 0 && now_ms() - sent > longest)
            longest = (long)(now_ms() - sent);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(d), &fds);
        struct timeval tv = {0, 10000};
        select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &tv);
    }
    printf("%ld %ld\n", pings, longest);
    XCloseDisplay(d);
    return gone ? 3 : 0;
}
