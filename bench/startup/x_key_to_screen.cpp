// A key press as the user sees it: starts a program, waits until its first window stays still,
// then presses a key through the X server (XTest, as a keyboard would) again and again, and
// takes the time from each press to the last drawing before the picture stays still again,
// seen with the DAMAGE extension. Run it on a display without a window manager.
//
// Usage: x_key_to_screen [--presses N] [--quiet MS] [--key NAME] [--size WxH] PROGRAM [ARGS...] [--
// PROGRAM [ARGS...]]... A program's own --key right after its "--" (or the first program's among
// the options) names the key pressed in it, so a peer can be pressed on its own key for the same
// action.
// --size gives every program's window the same size in screen pixels once it is shown (and
// still), whatever size it chose itself: peers that keep their sizes in their own ways are
// timed on the same window.
// Programs take turns, a press each, so drift on a busy machine hits them alike. Prints one
// line per program: the median, the quartiles, and the median as a ratio of the first's.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int gDamageEvent = 0, gDamageError = 0, gUnexpected = 0;

// Windows a program destroys on its own (a splash) make expected errors; others are counted.
int OnXError(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == gDamageError + BadDamage)
        return 0;
    char text[256];
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "x_key_to_screen: X error %s\n", text);
    ++gUnexpected;
    return 0;
}

struct Program {
    std::vector<char*> argv;
    pid_t pid = -1;
    std::vector<Damage> damages;
    std::vector<double> times;
    KeyCode key = 0;
    std::string keyName;
};

// Waits for damage in any watched window, mapping new ones as they come; returns the time of
// the last damage before `quietMs` of stillness, or nothing when none came before `timeoutMs`.
bool Settle(Display* d, std::vector<Damage>& damages, Clock::time_point from, int quietMs, int timeoutMs,
            Clock::time_point* last) {
    bool drawn = false;
    const int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify) {
                damages.push_back(XDamageCreate(d, e.xmap.window, XDamageReportRawRectangles));
            } else if (e.type == gDamageEvent + XDamageNotify) {
                *last = Clock::now();
                drawn = true;
            }
        }
        const auto now = Clock::now();
        if (drawn && Ms(now - *last) >= quietMs) return true;
        if (Ms(now - from) >= timeoutMs) return drawn;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 2);
    }
}

void Start(Display* d, Program& p, int quietMs) {
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    std::vector<char*> argv = p.argv;
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    p.pid = fork();
    if (p.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        setpgid(0, 0);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    setpgid(p.pid, p.pid);
    Clock::time_point last;
    Settle(d, p.damages, Clock::now(), quietMs, 20000, &last);
    XSelectInput(d, DefaultRootWindow(d), NoEventMask);
}

void End(Display* d, Program& p) {
    for (Damage dm : p.damages) XDamageDestroy(d, dm);
    XSync(d, False);
    kill(-p.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(p.pid, &status, WNOHANG) == p.pid) return;
        usleep(10 * 1000);
    }
    kill(-p.pid, SIGKILL);
    waitpid(p.pid, &status, 0);
}

// The top-level window the program mapped last: the one the key goes to.
Window FocusTarget(Display* d, pid_t) {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned n = 0;
    Window target = None;
    if (XQueryTree(d, root, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput)
                target = children[i];
        }
        XFree(children);
    }
    return target;
}

const char* Name(const Program& p) {
    const char* slash = std::strrchr(p.argv[0], '/');
    return slash ? slash + 1 : p.argv[0];
}

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * (v.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(at), hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - lo);
}

}  // namespace

int main(int argc, char** argv) {
    int presses = 30, quietMs = 150;
    unsigned sizeW = 0, sizeH = 0;
    std::string keyName = "Right";
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0 && argv[i][2]; i += 2) {
        if (!std::strcmp(argv[i], "--presses")) presses = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--quiet")) quietMs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--key")) keyName = argv[i + 1];
        else if (!std::strcmp(argv[i], "--size")) {
            if (std::sscanf(argv[i + 1], "%ux%u", &sizeW, &sizeH) != 2 || !sizeW || !sizeH ||
                sizeW > 16384 || sizeH > 16384) {
                std::fprintf(stderr, "x_key_to_screen: --size wants WxH, as 521x652\n");
                return 2;
            }
        } else
            break;
    }
    std::vector<Program> programs(1);
    programs.back().keyName = keyName;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) {
            programs.emplace_back();
            programs.back().keyName = keyName;
            if (i + 2 < argc && !std::strcmp(argv[i + 1], "--key")) {
                programs.back().keyName = argv[i + 2];
                i += 2;
            }
        } else {
            programs.back().argv.push_back(argv[i]);
        }
    }
    if (presses <= 0 || quietMs <= 0 ||
        std::any_of(programs.begin(), programs.end(), [](const Program& p) { return p.argv.empty(); })) {
        std::fprintf(stderr,
                     "usage: x_key_to_screen [--presses N] [--quiet MS] [--key NAME] [--size WxH] "
                     "PROGRAM [ARGS...] [-- ...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    int ev, er, major, minor;
    if (!d || !XDamageQueryExtension(d, &gDamageEvent, &gDamageError) ||
        !XTestQueryExtension(d, &ev, &er, &major, &minor)) {
        std::fprintf(stderr, "x_key_to_screen: no display, or it lacks DAMAGE or XTEST\n");
        return 2;
    }
    XSetErrorHandler(OnXError);
    for (Program& p : programs) {
        const KeySym sym = XStringToKeysym(p.keyName.c_str());
        p.key = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (p.key == 0) {
            std::fprintf(stderr, "x_key_to_screen: no key %s\n", p.keyName.c_str());
            return 2;
        }
    }
    // One program on the screen at a time: each is started, pressed and ended in turn, press
    // by press, so the screen holds one window and the key goes to it.
    for (int round = 0; round < presses; round += 10) {
        for (Program& p : programs) {
            Start(d, p, 500);
            const Window target = FocusTarget(d, p.pid);
            if (target == None) {
                std::fprintf(stderr, "x_key_to_screen: %s showed no window\n", p.argv[0]);
                End(d, p);
                return 1;
            }
            if (sizeW) {
                XMoveResizeWindow(d, target, 0, 0, sizeW, sizeH);
                XSync(d, False);
                Clock::time_point last;
                Settle(d, p.damages, Clock::now(), 500, 5000, &last);
            }
            XSetInputFocus(d, target, RevertToPointerRoot, CurrentTime);
            XSync(d, False);
            for (int k = 0; k < 10 && round + k < presses; ++k) {
                const auto pressed = Clock::now();
                XTestFakeKeyEvent(d, p.key, True, CurrentTime);
                XTestFakeKeyEvent(d, p.key, False, CurrentTime);
                XFlush(d);
                Clock::time_point last;
                if (Settle(d, p.damages, pressed, quietMs, 5000, &last)) p.times.push_back(Ms(last - pressed));
            }
            End(d, p);
            p.damages.clear();
            if (gUnexpected) return 1;
        }
    }
    const double base = programs[0].times.empty() ? 1 : Quantile(programs[0].times, 0.5);
    for (const Program& p : programs) {
        if (p.times.empty()) {
            std::printf("%-16s no drawing after the key\n", Name(p));
            continue;
        }
        const double median = Quantile(p.times, 0.5);
        std::printf(
            "%-16s %s to screen: median %6.2f ms  quartiles %6.2f..%-6.2f (%zu presses)  %.2f x\n",
            Name(p), p.keyName.c_str(), median, Quantile(p.times, 0.25), Quantile(p.times, 0.75),
            p.times.size(), median / base);
    }
    XCloseDisplay(d);
    return 0;
}
