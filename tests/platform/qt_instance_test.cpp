// One reader per user when the socket is flooded, its owner does not answer, or its path holds
// something left behind.
#include "platform/qt/qt_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/platform/qt_test_app.h"

namespace vaelo::platform::qt {
namespace {

namespace fs = std::filesystem;

// Runs the Qt event loop in slices of at most 10 ms, with a 1 ms sleep, until done holds or ms
// have passed; an instance living on this thread answers only while this loop runs. The final
// done() lets a success at the deadline still count.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ::usleep(1000);
    }
    return done();
}

// Returns the connected descriptor, or -1 after closing it; in non-blocking mode a full listen
// queue fails at once instead of waiting. The path and its terminator must fit sun_path.
int Connect(const std::string& path, bool nonBlocking) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Counts calls to the wake callback given to the first instance; reset in SetUp and for each case.
std::atomic<int> gWoken{0};

// A later start on its own thread, as it would run in its own process, while the first answers
// from this thread's loop. 1 when it took the name, 0 when it found the first.
int LaterStart(const std::string& name) {
    // Stays -1 until the thread has claimed; the pump keeps this thread's loop running so that the
    // first instance, which lives here, can answer the second.
    std::atomic<int> result{-1};
    std::thread later([&] {
        QtInstance second;
        result = second.Claim(name, nullptr) ? 1 : 0;
    });
    PumpUntil([&] { return result != -1; }, 10000);
    later.join();
    return result;
}

// Each test takes a socket name from the process id and the test name, so runs and tests never
// meet; TearDown removes the socket path and its .lock companion.
class QtInstanceFloodTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::QtTestApp();
        gWoken = 0;
        name_ = "vaelo-flood-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = QtInstance::SocketPath(name_);
        ASSERT_FALSE(path_.empty());
    }
    void TearDown() override {
        fs::remove_all(path_);
        fs::remove_all(path_ + ".lock");
    }
    std::string name_, path_;
};

TEST_F(QtInstanceFloodTest, ALaterStartReachesTheFirstThroughAFloodOfIdleCallers) {
    QtInstance first;
    ASSERT_TRUE(first.Claim(name_, [] { ++gWoken; }));
    // Few descriptors for this process, as a reader near its limit: idle callers must not take
    // them all.
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // 160 descriptors is far below the 600 callers the child opens, so the first instance can keep
    // accepting only by closing idle ones.
    rlimit low = saved;
    low.rlim_cur = 160;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    int done[2];
    ASSERT_EQ(::pipe2(done, O_NONBLOCK | O_CLOEXEC), 0);
    // The child inherits the low limit and restores it so that it can itself hold all 600
    // connections, which it keeps open until it is killed.
    const pid_t flooder = ::fork();
    ASSERT_GE(flooder, 0);
    if (flooder == 0) {
        ::setrlimit(RLIMIT_NOFILE, &saved);
        int connected = 0;
        // Up to 20000 non-blocking tries with a 200 µs pause after each refusal, stopping at 600
        // connections; the count goes back through the pipe.
        for (int tries = 0; connected < 600 && tries < 20000; ++tries) {
            if (Connect(path_, true) >= 0)
                ++connected;
            else
                ::usleep(200);
        }
        [[maybe_unused]] const auto n = ::write(done[1], &connected, sizeof connected);
        ::pause();
        ::_exit(0);
    }
    int connected = -1;
    // The parent pumps its loop while polling the non-blocking pipe, because the first instance
    // accepts only from that loop; up to 15 s.
    PumpUntil([&] { return ::read(done[0], &connected, sizeof connected) == sizeof connected; }, 15000);
    EXPECT_EQ(connected, 600) << "the first start stopped taking callers";

    // With the flood still connected, a second start must reach the first and wake it exactly
    // once, and the path must still hold a socket.
    EXPECT_EQ(LaterStart(name_), 0) << "a second reader runs";
    EXPECT_TRUE(PumpUntil([] { return gWoken == 1; }));
    struct stat st {};
    EXPECT_EQ(::lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));

    ::kill(flooder, SIGKILL);
    ::waitpid(flooder, nullptr, 0);
    ::close(done[0]);
    ::close(done[1]);
    ::setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(QtInstanceFloodTest, ACallerThatNeverEndsItsLineIsCut) {
    QtInstance first;
    // A 200 ms limit for a caller to finish its line; the caller sends 9 bytes and no newline.
    first.lineTimeoutMs = 200;
    ASSERT_TRUE(first.Claim(name_, [] { ++gWoken; }));
    const int fd = Connect(path_, false);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "vaelo sec", 9), 9);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    char byte;
    // A read of 0 bytes means the first instance closed the connection; the partial line must not
    // count as a wake.
    EXPECT_TRUE(PumpUntil([&] { return ::read(fd, &byte, 1) == 0; })) << "the caller is still served";
    ::close(fd);
    EXPECT_EQ(gWoken, 0);
}

// Out of descriptors with no caller of its own to let go, the first start waits a moment and
// looks again instead of spinning on the queued caller; once a descriptor is free it serves it.
TEST_F(QtInstanceFloodTest, NoDescriptorLeftIsWaitedOutWithoutSpinning) {
    QtInstance first;
    ASSERT_TRUE(first.Claim(name_, [] { ++gWoken; }));
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t later = ::fork();
    ASSERT_GE(later, 0);
    if (later == 0) {
        // The child waits for the parent's byte so its connection comes only after the limit is
        // lowered; alarm bounds it at 10 s, and exit codes 3, 4 and 5 tell which step failed.
        char byte;
        if (::read(go[0], &byte, 1) != 1) ::_exit(3);
        ::alarm(10);
        const int fd = Connect(path_, false);
        constexpr char kHello[] = "vaelo second start\n";
        if (fd < 0 || ::write(fd, kHello, sizeof kHello - 1) != sizeof kHello - 1) ::_exit(4);
        char answer[3];
        ::_exit(::read(fd, answer, sizeof answer) == 3 ? 0 : 5);
    }
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // dup returns the lowest free descriptor number; with the soft limit set to that number no new
    // descriptor can be opened. If it is 7, only 0 to 6 may exist, so accepting the child's
    // connection fails.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);  // the next descriptor is refused
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    ASSERT_EQ(::write(go[1], "g", 1), 1);

    timespec cpu0{}, cpu1{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    QElapsedTimer wall;
    wall.start();
    // For 400 ms the loop runs while the caller waits; the process's CPU time over that span must
    // stay below a quarter of the wall time.
    PumpUntil([] { return false; }, 400);
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, wall.elapsed() / 4.0) << "the first start spun on a caller it could not take";
    EXPECT_EQ(gWoken, 0);

    // Once the limit is back, the queued caller must be accepted, wake the first once, and get the
    // three bytes the child reads.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(PumpUntil([] { return gWoken == 1; })) << "the caller was never served";
    int status = -1;
    ::waitpid(later, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(go[0]);
    ::close(go[1]);
}

// An owner that holds the lock lives, even when its socket refuses (it ran out of descriptors,
// or is busy): the later start ends and leaves its socket alone.
TEST_F(QtInstanceFloodTest, ASocketWhoseOwnerLivesIsNeverTaken) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        // The child plays a live owner: it holds the lock and binds the socket path but never
        // listens, so connecting to it is refused.
        const int lock = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
        ::unlink(path_.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
        [[maybe_unused]] const auto n = ::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    struct stat before {};
    // The socket's inode is kept to show afterwards that the path was not removed and bound again.
    ASSERT_EQ(::lstat(path_.c_str(), &before), 0);

    ::testing::internal::CaptureStderr();
    QtInstance later;
    // Short timeouts keep the refused attempts brief; the later start must give up, say on stderr
    // that the owner does not answer, and leave the path as it was.
    later.connectTimeoutMs = 200;
    later.answerTimeoutMs = 200;
    EXPECT_FALSE(later.Claim(name_, nullptr)) << "a second reader runs";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("does not answer"), std::string::npos);
    struct stat after {};
    EXPECT_EQ(::lstat(path_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the owner's socket was replaced";

    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// What a crashed or older reader, or the user, left at the two paths costs no time and keeps
// one reader.
TEST_F(QtInstanceFloodTest, WhatIsLeftAtTheSocketAndLockPathsIsCleared) {
    // Each case leaves something at the socket path or the lock path before the first start claims
    // the name.
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> leave;
    };
    const Case cases[] = {
        {"a lock file of garbage",
         [](const std::string& p) { std::ofstream(p + ".lock") << "99999999\nnot a lock\n\x01\x02"; }},
        {"a folder with a file at the socket's path",
         [](const std::string& p) {
             fs::create_directories(p);
             std::ofstream(p + "/note") << "x";
         }},
        {"a folder at the lock's path", [](const std::string& p) { fs::create_directories(p + ".lock"); }},
        {"a plain file at the socket's path", [](const std::string& p) { std::ofstream(p) << "x"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gWoken = 0;
        // Clears what the previous case left, so each case starts from its own leftover only.
        TearDown();
        c.leave(path_);
        ::testing::internal::CaptureStderr();
        QElapsedTimer t;
        t.start();
        {
            QtInstance first;
            ASSERT_TRUE(first.Claim(name_, [] { ++gWoken; }));
            EXPECT_LT(t.elapsed(), 2000) << "the start waited on what was left";
            EXPECT_EQ(LaterStart(name_), 0) << "a second reader runs";
            EXPECT_TRUE(PumpUntil([] { return gWoken == 1; }));
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The start must not report that it runs without single-instance protection.
        EXPECT_EQ(said.find("no single instance"), std::string::npos) << said;
        // Anything moved aside must still hold the note, so of these cases only the folder with a
        // file may be kept by moving; it is then deleted so the next case starts clean.
        for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path()))
            if (e.path().filename().string().find(".moved-") != std::string::npos) {
                EXPECT_TRUE(fs::exists(e.path() / "note"));  // the folder's contents are kept
                fs::remove_all(e.path());
            }
    }
}

}  // namespace
}  // namespace vaelo::platform::qt
