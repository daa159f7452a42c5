// The desktop program under random use (RandomUseDriver): a seeded run of the user's
// actions with the checks after every step, and a long scripted session whose resident
// memory must stay flat.
//
// QUORVANE_RANDOM_USE_SEED    the seed (default: a new one, printed)
// QUORVANE_RANDOM_USE_STEPS   how many steps (default 40)
// QUORVANE_RANDOM_USE_SECONDS run until this many seconds have passed instead
// QUORVANE_RANDOM_USE_MAX_BLOCK_MS the longest the event loop may be held (default 200)
// A failure prints the seed and the step count that replay it, and the last actions.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "gui/RandomUseDriver.h"

namespace {

constexpr int64_t kDefaultSteps = 40;
constexpr int kCheckpointEvery = 15;
// A step that takes longer than this is a hang: the run is ended with what led to it.
constexpr int kHangSeconds = 300;

int64_t FromEnvironment(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoll(text, nullptr, 10) : fallback;
}

uint64_t SeedFromEnvironment() {
    const char* text = std::getenv("QUORVANE_RANDOM_USE_SEED");
    if (text != nullptr && *text != '\0') return std::strtoull(text, nullptr, 10);
    return (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
}

// Ends the process with the seed and the last actions when no step ends for kHangSeconds.
class HangWatch {
public:
    explicit HangWatch(const RandomUseDriver& driver)
        : driver_(driver), thread_([this] { Watch(); }) {}
    ~HangWatch() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Progress() { ++progress_; }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        int64_t seen = -1;
        while (!done_) {
            const int64_t now = progress_.load();
            if (now == seen) {
                std::cerr << "random use: no step ended for " << kHangSeconds
                          << " s; replay with QUORVANE_RANDOM_USE_SEED=" << driver_.Seed()
                          << "\nlast actions:\n" << driver_.History() << std::flush;
                std::abort();
            }
            seen = now;
            wake_.wait_for(lock, std::chrono::seconds(kHangSeconds), [this] { return done_; });
        }
    }

    const RandomUseDriver& driver_;
    std::atomic<int64_t> progress_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

std::string Replay(const RandomUseDriver& driver) {
    return "replay: QUORVANE_RANDOM_USE_SEED=" + std::to_string(driver.Seed()) +
           " QUORVANE_RANDOM_USE_STEPS=" + std::to_string(driver.Steps()) +
           "\nlast actions:\n" + driver.History();
}

void PrintSummary(const RandomUseDriver& driver, double seconds) {
    std::cout << "random use: seed " << driver.Seed() << ", " << driver.Steps() << " steps in "
              << seconds << " s, " << driver.Checkpoints() << " checkpoints, "
              << driver.StartsCompared() << " Starts compared with a fresh render ("
              << driver.PicturesCompared() << " finished, their pictures pixel for pixel), "
              << driver.DialogsAnswered() << " dialogs answered, " << driver.ErrorBoxes()
              << " message boxes, longest block of the event loop " << driver.LongestBlockMs()
              << " ms (limit " << driver.MaxBlockMs() << " ms), " << driver.DescheduledGaps()
              << " longer gaps spent waiting for a core on an overloaded machine\n";
    for (const auto& [text, count] : driver.ErrorBoxTexts())
        std::cout << "  " << count << " x " << text.substr(0, 150) << "\n";
    std::cout << std::flush;
}

// The resident memory from /proc/self/statm, in bytes.
int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(RandomUse, EveryStepKeepsTheWindowsInStepWithTheSessionAndStartDrawsAFreshProgramsPicture) {
    // An exit asked for while no event loop ran (an earlier test's) is kept by Qt until a
    // loop runs, and would close the first message box at once, so that a Start refused
    // with a box would look silent: it is used up here.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const uint64_t seed = SeedFromEnvironment();
    const int64_t seconds = FromEnvironment("QUORVANE_RANDOM_USE_SECONDS", 0);
    const int64_t steps = FromEnvironment("QUORVANE_RANDOM_USE_STEPS", seconds > 0 ? INT64_MAX : kDefaultSteps);
    std::cout << "random use: seed " << seed << std::endl;
    RandomUseDriver driver(seed);
    HangWatch watch(driver);
    const auto began = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    bool good = true;
    while (good && driver.Steps() < steps && (seconds == 0 || elapsed() < seconds)) {
        good = driver.Step();
        if (good && driver.Steps() % kCheckpointEvery == 0) good = driver.Checkpoint();
        watch.Progress();
    }
    if (good) good = driver.Checkpoint();
    PrintSummary(driver, elapsed());
    EXPECT_TRUE(good) << driver.Failure() << "\n" << Replay(driver);
}

// 2,000 drags, 200 Starts and 50 saves in one process: the resident memory after the first
// hundred steps may grow by at most 5 MB. Minutes long: run it by name with
// --gtest_also_run_disabled_tests --gtest_filter='*LongSession*'.
TEST(RandomUse, DISABLED_LongSessionKeepsItsMemory) {
    const uint64_t seed = SeedFromEnvironment();
    RandomUseDriver driver(seed);
    HangWatch watch(driver);
    ASSERT_TRUE(driver.LoadTexture("TEXTURE.bmp")) << driver.Failure();
    // Half the default grid each way: the renders of the drags keep up with the hand.
    ASSERT_TRUE(driver.ResizeTextureWindow(230, 152)) << driver.Failure();
    const auto began = std::chrono::steady_clock::now();
    int64_t steps = 0;
    int64_t afterHundred = 0;
    int64_t highest = 0;
    int drags = 0, starts = 0, saves = 0;
    auto count = [&] {
        ++steps;
        watch.Progress();
        const int64_t resident = ResidentBytes();
        if (steps == 100) afterHundred = resident;
        if (steps >= 100) highest = std::max(highest, resident);
    };
    for (int block = 0; block < 50; ++block) {
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(driver.Drag(i % 5 == 4)) << driver.Failure() << "\n" << Replay(driver);
            ++drags;
            count();
            if (i % 10 == 9) {
                ASSERT_TRUE(driver.PressStart(true)) << driver.Failure() << "\n" << Replay(driver);
                ++starts;
                count();
            }
        }
        const std::string name = block % 2 == 0 ? "long_" + std::to_string(block % 5) + ".json"
                                                : "long_" + std::to_string(block % 5) + ".png";
        ASSERT_TRUE(block % 2 == 0 ? driver.SaveSceneTo(name) : driver.SavePictureTo(name))
            << driver.Failure() << "\n" << Replay(driver);
        ++saves;
        count();
    }
    ASSERT_TRUE(driver.WaitUntilIdle());
    const int64_t atEnd = ResidentBytes();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "long session: " << drags << " drags, " << starts << " Starts, " << saves
              << " saves in " << seconds << " s; resident memory after 100 steps "
              << afterHundred / 1024 << " KiB, highest after " << (highest - afterHundred) / 1024
              << " KiB above it, at the end " << (atEnd - afterHundred) / 1024
              << " KiB above it; longest block " << driver.LongestBlockMs() << " ms"
              << std::endl;
    EXPECT_LE(atEnd - afterHundred, 5 * 1024 * 1024);
    EXPECT_LE(highest - afterHundred, 5 * 1024 * 1024);
}

}  // namespace
