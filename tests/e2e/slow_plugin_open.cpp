// Preloaded into the program by slow_display.sh: Qt's X platform plugin takes
// ORVANE_TEST_PLUGIN_DELAY seconds to open, as from a cold disk or a /usr mounted over
// the network. The starting thread sleeps in dlopen all that time, using no CPU.

#include <dlfcn.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

extern "C" void* dlopen(const char* file, int mode)
{
    using Open = void* (*)(const char*, int);
    static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    const char* const delay = std::getenv("ORVANE_TEST_PLUGIN_DELAY");
    // Once: Qt opens the plugin more than once (measured: twice) while it starts.
    static bool delayed = false;
    if (!delayed && file != nullptr && delay != nullptr
        && std::strstr(file, "libqxcb.so") != nullptr) {
        delayed = true;
        timespec rest{std::atoi(delay), 0};
        while (nanosleep(&rest, &rest) != 0) {
        }
    }
    return next(file, mode);
}
