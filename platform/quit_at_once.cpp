#include "platform/quit_at_once.h"

namespace vaelo::platform {
namespace {

constexpr int kQuitSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// The default action of the signal, taken as soon as this handler returns: the process ends
// by the signal itself, so whoever started it sees why.
extern "C" void EndAtOnce(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    raise(signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

QuitAtOnceScope::QuitAtOnceScope() {
    struct sigaction action {};
    action.sa_handler = EndAtOnce;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kQuitSignals[i], &action, &previous_[i]);
}

QuitAtOnceScope::~QuitAtOnceScope() {
    for (int i = 0; i < 3; ++i) sigaction(kQuitSignals[i], &previous_[i], nullptr);
}

}  // namespace vaelo::platform
