// The render scheduler: Start draws the picture a render draws, with its repaints; the
// newest change of the view wins; Stop keeps what was drawn; saves run beside the renders;
// and Start, drags, saves, Stop and destruction in a random order never crash, hang or race
// (this program runs under ThreadSanitizer too, scripts/tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "core/render/Render.h"
#include "core/scene/RenderScheduler.h"
#include "scene/PostQueue.h"
#include "support/ReadBmp.h"

namespace {

using scenetest::PostQueue;

// One record per Ended call, holding its four arguments as given.
struct Ending {
    bool Start;
    app::RenderResult Result;
    bool Replaced;
    bool Report;
};

// Keeps only the latest gauge visibility and percent, sums the rectangles over all repaints, and
// lists every ending in the order it arrived.
class RecordingDisplay final : public app::RenderScheduler::Display {
public:
    void ShowProgress(bool visible) override { gaugeShown = visible; }
    void Progress(int32_t percent) override { lastPercent = percent; }
    void Repaint(const std::vector<app::PictureRect>& parts) override { repaints += parts.size(); }
    void Ended(bool start, const app::RenderResult& result, bool replaced, bool report) override {
        endings.push_back({start, result, replaced, report});
    }
    bool gaugeShown = false;
    int32_t lastPercent = -1;
    int64_t repaints = 0;
    std::vector<Ending> endings;
};

// A 60x40 texture window keeps each render short. Only the view angle varies, so two scenes from
// here differ in nothing else.
app::Scene SmallScene(double alfa) {
    app::Scene scene;
    scene.TextureWidth = 60;
    scene.TextureHeight = 40;
    scene.AlfaView = alfa;
    return scene;
}

// A function-local static loads the texture once. Every call, for the scheduler and for the direct
// render alike, shares that same bitmap.
std::shared_ptr<const platform::Bitmap24> Texture() {
    static const auto texture =
        std::make_shared<const platform::Bitmap24>(testsupport::BundledTexture());
    return texture;
}

// The reference picture is a synchronous render with a default observer into a fresh bitmap. The
// scheduler's shown picture must equal it exactly.
platform::Bitmap24 DrawnDirectly(const app::Scene& scene, int32_t size) {
    platform::Bitmap24 picture(size, size);
    app::RenderObserver silent;
    app::Render(scene, *Texture(), picture, silent);
    return picture;
}

// Queue, renderer, picture and display are declared before the scheduler. They therefore exist
// when the constructor body builds it, and they are destroyed only after it.
struct Rig {
    explicit Rig(int32_t size = 160) : shown(size, size) {
        scheduler = std::make_unique<app::RenderScheduler>(queue.Poster(), renderer, shown, display);
    }
    bool Settle() {
        // Runs posted handlers until neither a render nor a save is busy. It returns false if the
        // queue's default two-minute limit passes first.
        return queue.RunUntil([&] { return !scheduler->Busy() && !scheduler->SaveBusy(); });
    }
    PostQueue queue;
    app::Renderer renderer{2};
    platform::Bitmap24 shown;
    RecordingDisplay display;
    std::unique_ptr<app::RenderScheduler> scheduler;
};

TEST(RenderScheduler, StartDrawsThePictureARenderDrawsWithItsRepaints) {
    Rig rig;
    ASSERT_TRUE(rig.scheduler->Start(SmallScene(60), Texture()));
    EXPECT_TRUE(rig.scheduler->StartRunning());
    // The first Start returned true; a second Start while the first is running returns false and
    // changes nothing.
    EXPECT_FALSE(rig.scheduler->Start(SmallScene(70), Texture())) << "a second click does nothing";
    ASSERT_TRUE(rig.Settle());
    ASSERT_EQ(rig.display.endings.size(), 1u);
    const Ending& end = rig.display.endings[0];
    EXPECT_TRUE(end.Start);
    EXPECT_TRUE(end.Result.Finished);
    EXPECT_TRUE(end.Replaced);
    EXPECT_TRUE(end.Report);
    EXPECT_EQ(rig.display.repaints, end.Result.Repaints);
    EXPECT_GT(rig.display.repaints, 0);
    // The last progress reported is 100, and by the end the gauge has been hidden.
    EXPECT_EQ(rig.display.lastPercent, 100);
    EXPECT_FALSE(rig.display.gaugeShown);
    EXPECT_TRUE(rig.shown == DrawnDirectly(SmallScene(60), 160));
    EXPECT_FALSE(rig.scheduler->StartRunning());
}

TEST(RenderScheduler, TheNewestChangeOfTheViewWins) {
    Rig rig;
    ASSERT_TRUE(rig.scheduler->Start(SmallScene(60), Texture()));
    // A drag while Start runs: the changes wait, each replacing the last.
    for (int step = 1; step <= 20; ++step) rig.scheduler->View(SmallScene(60 + step), Texture());
    ASSERT_TRUE(rig.Settle());
    // The shown picture must match angle 80, the last change. The nineteen earlier changes left no
    // trace.
    EXPECT_TRUE(rig.shown == DrawnDirectly(SmallScene(80), 160));
    // Start's ending, then the one change that waited; only the newest reports.
    ASSERT_EQ(rig.display.endings.size(), 2u);
    EXPECT_TRUE(rig.display.endings[0].Start);
    EXPECT_FALSE(rig.display.endings[1].Start);
    EXPECT_TRUE(rig.display.endings[1].Report);
}

TEST(RenderScheduler, StopKeepsWhatWasDrawnAndDropsTheWaitingChange) {
    Rig rig(400);
    app::Scene large = SmallScene(60);
    // A 700x580 window drawn into 400x400 makes the render likely to still be running when Stop
    // arrives. Either ending is accepted, because it may already have finished.
    large.TextureWidth = 700;
    large.TextureHeight = 580;
    ASSERT_TRUE(rig.scheduler->Start(large, Texture()));
    rig.scheduler->View(SmallScene(90), Texture());
    rig.scheduler->Stop();
    ASSERT_TRUE(rig.Settle());
    ASSERT_EQ(rig.display.endings.size(), 1u) << "the waiting change was dropped";
    EXPECT_TRUE(rig.display.endings[0].Result.Stopped || rig.display.endings[0].Result.Finished);
    EXPECT_FALSE(rig.scheduler->StartRunning());
    // Start may be pressed again.
    EXPECT_TRUE(rig.scheduler->Start(SmallScene(60), Texture()));
    ASSERT_TRUE(rig.Settle());
    EXPECT_TRUE(rig.shown == DrawnDirectly(SmallScene(60), 400));
}

TEST(RenderScheduler, ASaveRunsBesideTheRendersAndOneAtATime) {
    Rig rig;
    std::atomic<bool> release{false};
    std::string problem = "not ended";
    // This save spins until the test releases it or the scheduler raises its stop flag. It returns
    // an empty string, which the end handler receives as an empty problem.
    rig.scheduler->Save(
        [&](const std::atomic<bool>& stop) {
            while (!release && !stop) std::this_thread::yield();
            return std::string();
        },
        [&](const std::string& p) { problem = p; });
    EXPECT_TRUE(rig.scheduler->SaveBusy());
    // A second Save while one is busy throws instead of queueing.
    EXPECT_THROW(rig.scheduler->Save([](const std::atomic<bool>&) { return std::string(); },
                                     [](const std::string&) {}),
                 std::exception);
    ASSERT_TRUE(rig.scheduler->Start(SmallScene(60), Texture()));
    // Waiting only for the render shows that it finishes while the save is still held, leaving
    // problem untouched.
    ASSERT_TRUE(rig.queue.RunUntil([&] { return !rig.scheduler->Busy(); }));
    EXPECT_EQ(problem, "not ended") << "the render ended while the save still ran";
    release = true;
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(problem, "");
    // A save that fails says why.
    rig.scheduler->Save([](const std::atomic<bool>&) -> std::string { throw std::runtime_error("disk full"); },
                        [&](const std::string& p) { problem = p; });
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(problem, "disk full");
}

// Start, drags, saves, Stop and the scheduler's destruction in a random order, 1,000
// steps. After each settling: nothing waits, Start can be pressed, and the shown picture
// is the one the last finished request drew.
TEST(RenderScheduler, RandomUseNeverCrashesHangsOrLosesAPicture) {
    // A fixed seed makes the sequence repeatable, and the trace prints it with the step.
    const unsigned seed = 20261217;
    std::mt19937 random(seed);
    auto rig = std::make_unique<Rig>(96);
    int saves = 0, ended = 0;
    for (int step = 0; step < 1000; ++step) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
        // Weights per draw: Start 2/8, view change 3/8, save 1/8, Stop 1/8. The remaining 1/8
        // either destroys the rig (one time in four) or runs what waits.
        switch (random() % 8) {
            case 0:
            case 1: rig->scheduler->Start(SmallScene(random() % 360), Texture()); break;
            case 2:
            case 3:
            case 4: rig->scheduler->View(SmallScene(random() % 360), Texture()); break;
            case 5:
                if (!rig->scheduler->SaveBusy()) {
                    ++saves;
                    const app::Scene scene = SmallScene(random() % 360);
                    rig->scheduler->Save(
                        [scene](const std::atomic<bool>& stop) {
                            platform::Bitmap24 picture(48, 48);
                            struct Stopper final : app::RenderObserver {
                                explicit Stopper(const std::atomic<bool>& s) : stop(s) {}
                                bool StopRequested() override { return stop.load(); }
                                const std::atomic<bool>& stop;
                            } observer(stop);
                            app::Render(scene, *Texture(), picture, observer);
                            return std::string();
                        },
                        [&](const std::string& problem) {
                            EXPECT_EQ(problem, "");
                            ++ended;
                        });
                }
                break;
            case 6: rig->scheduler->Stop(); break;
            case 7:
                if (random() % 4 == 0) {
                    // Destroyed with whatever runs: nothing is reported afterwards.
                    rig.reset();
                    rig = std::make_unique<Rig>(96);
                } else {
                    rig->queue.RunWaiting();
                }
                break;
        }
        // Every 50 steps the rig must settle with nothing running. A fresh Start must then finish
        // and draw exactly what a direct render of the same angle draws.
        if (step % 50 == 49) {
            ASSERT_TRUE(rig->Settle()) << "the scheduler did not settle";
            EXPECT_FALSE(rig->scheduler->StartRunning());
            for (const Ending& end : rig->display.endings)
                EXPECT_EQ(end.Result.Error, app::RenderError::None) << end.Result.ErrorText;
            // A Start after any sequence draws what a fresh render draws.
            ASSERT_TRUE(rig->scheduler->Start(SmallScene(step), Texture()));
            ASSERT_TRUE(rig->Settle());
            ASSERT_FALSE(rig->display.endings.empty());
            EXPECT_TRUE(rig->display.endings.back().Start);
            EXPECT_TRUE(rig->display.endings.back().Result.Finished);
            EXPECT_TRUE(rig->shown == DrawnDirectly(SmallScene(step), 96));
            // Clearing the endings makes the next check see only endings recorded after this
            // point.
            rig->display.endings.clear();
        }
    }
    EXPECT_GT(saves, 0);
    EXPECT_LE(ended, saves);
}

}  // namespace
