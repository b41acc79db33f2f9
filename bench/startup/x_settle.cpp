// Start-up as the X server sees it: starts a program, watches every top-level window it maps
// with the DAMAGE extension, and takes the time from the start to the last drawing before the
// picture stays still for the quiet period. That is when a user sees the finished first
// window, whatever the program does inside before or after it. Run it on a display without a
// window manager, where each top-level window is a child of the root window.
//
// Usage: x_settle [--trace] [--runs N] [--quiet MS] [--timeout MS] PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...
// Programs are started in turn, run after run, so drift on a busy machine hits them alike.
// Prints one line per program: the median, the quartiles, the spread, and the median as a
// ratio of the first program's. --trace prints every drawing as it comes, on stderr.
#include <X11/Xlib.h>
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
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Watch {
    Display* display = nullptr;
    int damageEvent = 0;
    int damageError = 0;
};

// Errors of the current run. A program may destroy a window it mapped (a splash, a window it
// replaces) before its damage is created or after: creating one then fails with BadWindow or
// BadDrawable, and destroying one the server already freed with BadDamage. A window that takes
// input only has nothing to draw and refuses a damage (BadMatch). Those are expected. Xlib's
// default handler would end this process on any error and leave the program running.
int gDamageError = 0;
int gDamageRequest = 0;  // the extension's major opcode: every damage request has it
int gUnexpectedErrors = 0;

int OnXError(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable ||
        e->error_code == gDamageError + BadDamage || e->request_code == gDamageRequest)
        return 0;
    char text[256];
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "x_settle: X error %s (request %d.%d)\n", text, e->request_code,
                 e->minor_code);
    ++gUnexpectedErrors;
    return 0;
}

// The program being timed, while there is one: every way out of this process ends it first.
pid_t gChild = -1;
bool gChildReaped = false;  // it ended on its own: its process id may be another's by now
volatile sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) { gStopSignal = signal; }

// Ends the started program in every case, with whatever it started in its process group:
// SIGTERM, then SIGKILL if it is still there after a second (a program that ignores SIGTERM
// would otherwise hang the whole benchmark).
void EndChild() {
    const pid_t pid = gChild;
    if (pid <= 0) return;
    gChild = -1;
    if (gChildReaped) {
        kill(-pid, SIGKILL);  // what it started and left behind in its group
        return;
    }
    kill(-pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            kill(-pid, SIGKILL);  // what it started and left behind in its group
            return;
        }
        usleep(10 * 1000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// The display went away (the server ended or the connection broke): Xlib ends this process
// after this returns, so the program goes first.
int OnXIOError(Display*) {
    std::fprintf(stderr, "x_settle: the connection to the X server broke\n");
    EndChild();
    std::_Exit(1);
}

// One start of `argv`: milliseconds from fork to the last damage before `quietMs` of stillness,
// or a negative value when no window drew before `timeoutMs`.
double SettleOnce(Watch& w, std::vector<char*> argv, int quietMs, int timeoutMs, bool trace) {
    Display* d = w.display;
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);  // nothing left over from the run before
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program goes with this process, even when it is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        setpgid(0, 0);  // a group of its own, so that its children end with it
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) {
        std::perror("x_settle: fork");
        return -1;
    }
    setpgid(pid, pid);  // also here: the group must exist before any kill
    gChild = pid;
    gChildReaped = false;
    std::vector<Damage> damages;
    std::set<Window> watched;
    Clock::time_point last{};
    bool drawn = false;
    const int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !watched.count(e.xmap.window)) {
                watched.insert(e.xmap.window);
                damages.push_back(XDamageCreate(d, e.xmap.window, XDamageReportRawRectangles));
            } else if (e.type == w.damageEvent + XDamageNotify) {
                last = Clock::now();
                drawn = true;
                if (trace) {
                    const auto* dn = reinterpret_cast<const XDamageNotifyEvent*>(&e);
                    std::fprintf(stderr, "%8.1f ms  damage %dx%d at %d,%d\n", Ms(last - start),
                                 dn->area.width, dn->area.height, dn->area.x, dn->area.y);
                }
            }
        }
        const Clock::time_point now = Clock::now();
        if (gStopSignal || (drawn && Ms(now - last) >= quietMs)) break;
        // A program that ended before it drew anything will not draw: no need to wait for the
        // time-out.
        int status = 0;
        if (!gChildReaped && waitpid(pid, &status, WNOHANG) == pid) {
            gChildReaped = true;
            if (!drawn) {
                std::fprintf(stderr, "x_settle: %s ended (status %d) before it drew\n", argv[0],
                             status);
                break;
            }
        }
        if (Ms(now - start) >= timeoutMs) break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 5);
    }
    for (Damage dm : damages) XDamageDestroy(d, dm);
    XSelectInput(d, root, NoEventMask);
    XSync(d, False);
    EndChild();
    return drawn ? Ms(last - start) : -1;
}

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * (v.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(at);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - lo);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: x_settle [--trace] [--runs N] [--quiet MS] [--timeout MS] PROGRAM [ARGS...] "
                 "[-- PROGRAM [ARGS...]]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15, quietMs = 500, timeoutMs = 20000;
    bool trace = false;
    int i = 1;
    if (i < argc && !std::strcmp(argv[i], "--trace")) {
        trace = true;
        ++i;
    }
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0 && argv[i][2]; i += 2) {
        const int v = std::atoi(argv[i + 1]);
        if (v <= 0) return Usage();
        if (!std::strcmp(argv[i], "--runs")) runs = v;
        else if (!std::strcmp(argv[i], "--quiet")) quietMs = v;
        else if (!std::strcmp(argv[i], "--timeout")) timeoutMs = v;
        else return Usage();
    }
    std::vector<std::vector<char*>> programs(1);
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) programs.emplace_back();
        else programs.back().push_back(argv[i]);
    }
    if (std::any_of(programs.begin(), programs.end(), [](const auto& p) { return p.empty(); }))
        return Usage();

    Watch w;
    w.display = XOpenDisplay(nullptr);
    if (!w.display) {
        std::fprintf(stderr, "x_settle: cannot open the display\n");
        return 2;
    }
    int firstEvent = 0, firstError = 0;
    if (!XDamageQueryExtension(w.display, &w.damageEvent, &w.damageError) ||
        !XQueryExtension(w.display, "DAMAGE", &gDamageRequest, &firstEvent, &firstError)) {
        std::fprintf(stderr, "x_settle: the X server has no DAMAGE extension\n");
        return 2;
    }
    gDamageError = w.damageError;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    // Ctrl+C and a kill end the run in order: the started program has a process group of its
    // own, which the terminal's signal never reaches.
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &stop, nullptr);
    std::vector<std::vector<double>> times(programs.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const double t = SettleOnce(w, programs[p], quietMs, timeoutMs, trace);
            if (gStopSignal) {
                std::fprintf(stderr, "x_settle: stopped by signal %d\n",
                             static_cast<int>(gStopSignal));
                return 128 + gStopSignal;
            }
            if (gUnexpectedErrors > 0) return 1;
            if (t < 0) {
                std::fprintf(stderr, "x_settle: %s drew nothing within %d ms\n", programs[p][0], timeoutMs);
                return 1;
            }
            times[p].push_back(t);
        }
    const double base = Quantile(times[0], 0.5);
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const auto& t = times[p];
        const double median = Quantile(t, 0.5);
        std::printf("%-40s median %7.1f ms  quartiles %7.1f..%-7.1f  range %7.1f..%-7.1f  %.2f x\n",
                    programs[p][0], median, Quantile(t, 0.25), Quantile(t, 0.75),
                    *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()),
                    median / base);
    }
    XCloseDisplay(w.display);
    return 0;
}
