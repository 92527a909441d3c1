// Measures a GUI program's start-up from outside, through the X server alone:
//   startup-probe [--settle-ms N] -- program [args...]
// prints "<ms to mapped> <ms to first paint> <VmRSS kB>" and stops the program.
// Mapped: its top-level window (found by _NET_WM_PID) is viewable. First paint: the
// window's pixels are no longer one flat colour; before the program draws, the
// window shows its parent's plain background.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void SleepMs(long ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

long CardinalProperty(Display* dpy, Window w, Atom prop, long fallback)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long value = fallback;
    if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data)
            == Success
        && data != nullptr && count == 1 && format == 32) {
        value = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

// The client the window manager manages for this PID, or None.
Window FindClient(Display* dpy, pid_t pid)
{
    const Atom clientList = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
    const Atom wmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), clientList, 0, 1024, False, XA_WINDOW,
                           &type, &format, &count, &after, &data)
            == Success
        && data != nullptr) {
        const auto* windows = reinterpret_cast<Window*>(data);
        for (unsigned long i = 0; i < count && found == None; ++i) {
            if (CardinalProperty(dpy, windows[i], wmPid, -1) == pid) {
                found = windows[i];
            }
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

// True when the band of the window that holds the label, the field and the first row
// of buttons shows more than one flat colour on at least 1% of its pixels.
bool Painted(Display* dpy, Window w, int width, int height)
{
    const int top = height > 10 ? 10 : 0;
    const int bandHeight = height - top < 100 ? height - top : 100;
    if (width <= 0 || bandHeight <= 0) {
        return false;
    }
    XImage* image = XGetImage(dpy, w, 0, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(bandHeight), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    std::map<unsigned long, long> histogram;
    for (int y = 0; y < bandHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            ++histogram[XGetPixel(image, x, y)];
        }
    }
    XDestroyImage(image);
    long most = 0;
    for (const auto& [pixel, n] : histogram) {
        most = n > most ? n : most;
    }
    const long total = static_cast<long>(width) * bandHeight;
    return (total - most) * 100 >= total;
}

long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

int IgnoreXErrors(Display*, XErrorEvent*)
{
    // The program's windows come and go while we look; a vanished window is no error.
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    long settleMs = 500;
    int first = 1;
    while (first < argc && std::strcmp(argv[first], "--") != 0) {
        if (std::strcmp(argv[first], "--settle-ms") == 0 && first + 1 < argc) {
            settleMs = std::strtol(argv[first + 1], nullptr, 10);
            first += 2;
        } else {
            std::fprintf(stderr, "usage: startup-probe [--settle-ms N] -- program [args...]\n");
            return 2;
        }
    }
    if (first + 1 >= argc) {
        std::fprintf(stderr, "usage: startup-probe [--settle-ms N] -- program [args...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "startup-probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[first + 1], argv + first + 1);
        _exit(127);
    }
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }

    double mapped = -1;
    double painted = -1;
    Window client = None;
    while (NowMs() - start < 20000) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr,
                         "startup-probe: the program ended before its window was painted\n");
            return 1;
        }
        if (client == None) {
            client = FindClient(dpy, pid);
        }
        if (client != None) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(dpy, client, &attributes) != 0
                && attributes.map_state == IsViewable) {
                if (mapped < 0) {
                    mapped = NowMs() - start;
                }
                if (Painted(dpy, client, attributes.width, attributes.height)) {
                    painted = NowMs() - start;
                    break;
                }
            }
        }
        SleepMs(1);
    }
    long rss = -1;
    if (painted >= 0) {
        SleepMs(settleMs);
        rss = ResidentKb(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(dpy);
    if (painted < 0) {
        std::fprintf(stderr, "startup-probe: no painted window within 20 s\n");
        return 1;
    }
    std::printf("%.1f %.1f %ld\n", mapped, painted, rss);
    return 0;
}
