// While the settings are read at start, nothing has been shown and nothing needs saving, and a
// large file may take a while: a quitting signal (SIGTERM, SIGINT, SIGHUP) then ends the process
// at once, as if it had no handler, instead of waiting in the reader's signal pipe until the
// read is over. Outside the scope the handlers in place before it come back.
#pragma once

#include <csignal>

namespace vaelo::platform {

class QuitAtOnceScope {
public:
    QuitAtOnceScope();
    ~QuitAtOnceScope();
    QuitAtOnceScope(const QuitAtOnceScope&) = delete;
    QuitAtOnceScope& operator=(const QuitAtOnceScope&) = delete;

private:
    struct sigaction previous_[3] {};
};

}  // namespace vaelo::platform
