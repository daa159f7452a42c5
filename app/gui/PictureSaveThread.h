#pragma once
// File > Save Picture at a size other than the picture on screen: the panel's scene drawn
// again at that size by a renderer of its own (the view's renderer belongs to the render
// thread), averaged down when antialiased, encoded and written under a temporary name that
// is renamed when complete. All of it runs on a thread of its own, so the windows take
// input while a large picture is drawn; the end is reported on the event loop's thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/gui/PictureSize.h"
#include "app/pipeline/Scene.h"
#include "platform/base/Bitmap24.h"
#include "platform/ui/Ui.h"

namespace app {

// The picture of scene at size, as the bytes of the file path names (PNG or BMP by its
// extension): exactly what quorvane-render --size and --antialias write for that scene.
// Raises platform::Error with the render's message (and its explanation) when the scene
// cannot be drawn; returns an empty string when stop became true first.
std::string DrawPictureFile(const Scene& scene, const platform::Bitmap24& texture,
                            PictureSize size, const std::string& path,
                            const std::atomic<bool>& stop);

class PictureSaveThread {
public:
    explicit PictureSaveThread(platform::Ui& ui);
    // Stops a save that runs, writing nothing, and waits for its thread.
    ~PictureSaveThread();
    PictureSaveThread(const PictureSaveThread&) = delete;
    PictureSaveThread& operator=(const PictureSaveThread&) = delete;

    // Runs on the event loop's thread when a save has ended: problem is empty when the file
    // was written, else why it was not (the file is then as it was before).
    using Ended = std::function<void(const std::string& problem)>;

    // Draws scene with texture at size and writes it to path; returns at once. Raises
    // platform::Error while another save is running.
    void Start(Scene scene, platform::Bitmap24 texture, PictureSize size, std::string path,
               Ended ended);
    // Event loop's thread: a save has started and its end has not been reported yet.
    bool Busy() const { return busy_; }

private:
    void Finish(const std::string& problem);

    platform::Ui& ui_;
    // Tells the posted end whether this object still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::atomic<bool> stop_{false};
    // Event loop's thread.
    bool busy_ = false;
    Ended ended_;
    std::thread thread_;
};

}  // namespace app
