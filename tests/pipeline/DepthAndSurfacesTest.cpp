// The depth test and scenes of several surfaces through the render: the same bytes on any
// number of threads, two planes meeting along the straight line where they must, each
// surface walked as it would be alone, and messages that name the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "core/render/MeshExport.h"
#include "core/render/Render.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "support/ReadBmp.h"
#include "support/ScratchFolder.h"

namespace {

using testsupport::BundledTexture;

std::shared_ptr<const platform::Bitmap24> Solid(uint8_t r, uint8_t g, uint8_t b) {
    auto picture = std::make_shared<platform::Bitmap24>(100, 100);
    picture->Fill(r, g, b);
    return picture;
}

app::SceneSurface Surface(const char* x, const char* y, const char* z, double rMin, double rMax,
                          double sMin, double sMax, int32_t width = 120, int32_t height = 90) {
    app::SceneSurface s;
    s.X = x;
    s.Y = y;
    s.Z = z;
    s.RMin = rMin;
    s.RMax = rMax;
    s.SMin = sMin;
    s.SMax = sMax;
    s.TextureWidth = width;
    s.TextureHeight = height;
    return s;
}

// A sphere through the default torus, the sphere with a texture of its own.
app::Scene SphereThroughTorus() {
    app::Scene scene;
    app::SceneSurface sphere = Surface("3*cos(s)*cos(r)", "3*sin(s)*cos(r)+4", "3*sin(r)", -1.57,
                                       1.57, 0, 6.28, 80, 60);
    sphere.Texture = Solid(40, 200, 90);
    scene.MoreSurfaces.push_back(sphere);
    scene.DepthTest = true;
    return scene;
}

platform::Bitmap24 DrawOnThreads(const app::Scene& scene, int threads, app::RenderResult* out = nullptr,
                        int32_t width = 500, int32_t height = 500) {
    app::Renderer renderer(threads);
    platform::Bitmap24 picture(width, height);
    app::SilentObserver silent;
    const app::RenderResult result = renderer.Render(scene, BundledTexture(), picture, silent);
    EXPECT_TRUE(result.Finished) << result.ErrorText << " " << result.Explanation;
    if (out != nullptr) *out = result;
    return picture;
}

TEST(DepthTest, SameBytesOnAnyNumberOfThreads) {
    app::Scene torus;
    torus.DepthTest = true;
    app::Scene near = SphereThroughTorus();
    // The eye inside the torus's ring, close to the sphere: triangles cut at the near plane
    // and at the picture's edges.
    near.Dist = 3.5;
    near.AlfaView = 80;
    near.BetaView = 5;
    const struct {
        const char* Name;
        app::Scene Scene;
        int32_t Width, Height;
    } cases[] = {{"default torus", torus, 500, 500},
                 {"sphere through torus, odd size", SphereThroughTorus(), 733, 411},
                 {"eye close, clipped", near, 500, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const platform::Bitmap24 one = DrawOnThreads(c.Scene, 1, nullptr, c.Width, c.Height);
        EXPECT_TRUE(DrawOnThreads(c.Scene, 2, nullptr, c.Width, c.Height) == one);
        EXPECT_TRUE(DrawOnThreads(c.Scene, 3, nullptr, c.Width, c.Height) == one);
        platform::Bitmap24 blank(c.Width, c.Height);
        EXPECT_FALSE(one == blank) << "something was drawn";
    }
}

// The plane z = 0 in red and the plane z = -y in blue meet along the x axis. With the depth
// test, every place near that line's projection where red meets blue in a column lies
// within a pixel of it, in every column the line crosses.
TEST(DepthTest, TwoPlanesMeetInAStraightLineOfPixels) {
    app::Scene scene;
    scene.X = "r";
    scene.Y = "s";
    scene.Z = "0";
    scene.RMin = -4;
    scene.RMax = 4;
    scene.SMin = -4;
    scene.SMax = 4;
    scene.TextureWidth = 90;
    scene.TextureHeight = 90;
    scene.WinX1 = -8;
    scene.WinX2 = 8;
    scene.WinY1 = -8;
    scene.WinY2 = 8;
    scene.LightBothSides = true;
    app::SceneSurface tilted = Surface("r", "s", "-s", -4, 4, -4, 4, 90, 90);
    tilted.Texture = Solid(0, 0, 255);
    scene.MoreSurfaces.push_back(tilted);
    const auto red = Solid(255, 0, 0);

    // The line's projection, unrounded, as the camera and the pixel mapping place it.
    graph3d::Camera camera;
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    graph3d::PixelMap map;
    graph3d::SetWindow(map, 500, 500, scene.WinX1, scene.WinX2, scene.WinY1, scene.WinY2);
    auto pixelOf = [&](graph3d::Point3 p, double& x, double& y) {
        graph3d::Point3 q;
        graph3d::CentralProjection(camera, p, q);
        double across, up;
        graph3d::ProjectPlane(camera, q, across, up);
        x = map.ScaleX * across + map.OffsetX;
        y = map.OffsetY - map.ScaleY * up;
    };
    double x1, y1, x2, y2;
    pixelOf({-3, 0, 0}, x1, y1);
    pixelOf({3, 0, 0}, x2, y2);

    auto misplacedMeetings = [&](bool depthTest, int& columnsWithMeeting) {
        app::Scene s = scene;
        s.DepthTest = depthTest;
        app::Renderer renderer;
        platform::Bitmap24 picture(500, 500);
        app::SilentObserver silent;
        const app::RenderResult result = renderer.Render(s, *red, picture, silent);
        EXPECT_TRUE(result.Finished) << result.ErrorText;
        auto kind = [&](int32_t x, int32_t y) {
            const uint8_t* p = picture.ScanLine(y) + 3 * x;
            if (p[2] > p[0]) return 1;  // red
            if (p[0] > p[2]) return 2;  // blue
            return 0;
        };
        // The line runs more across than down: each column's pairs of pixels one above the
        // other are looked at.
        int misplaced = 0;
        columnsWithMeeting = 0;
        for (int32_t x = static_cast<int32_t>(std::ceil(std::min(x1, x2))) + 2;
             x <= static_cast<int32_t>(std::floor(std::max(x1, x2))) - 2; ++x) {
            const double lineY = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
            bool met = false;
            for (int32_t y = 0; y + 1 < 500; ++y) {
                const int a = kind(x, y), b = kind(x, y + 1);
                if (a == 0 || b == 0 || a == b) continue;
                // Further off, red meets blue where one plane's outline crosses the other.
                const double off = std::fabs(y + 0.5 - lineY);
                if (off > 30) continue;
                met = true;
                if (off > 1.0) ++misplaced;
            }
            columnsWithMeeting += met;
        }
        return misplaced;
    };
    int columns = 0;
    EXPECT_EQ(misplacedMeetings(true, columns), 0);
    EXPECT_GT(columns, 150) << "red meets blue along the line in every column it crosses";
    // The painter's sort orders whole cells and leaves a jagged seam.
    int painterColumns = 0;
    EXPECT_GT(misplacedMeetings(false, painterColumns), 0);
}

// Every surface of a scene is walked as it would be alone, its records following the ones
// before; both ways of drawing take the cells of all surfaces.
TEST(SeveralSurfaces, EachIsWalkedAsAlone) {
    const app::Scene scene = SphereThroughTorus();
    app::Renderer together;
    platform::Bitmap24 picture(500, 500);
    app::SilentObserver silent;
    const app::RenderResult result = together.Render(scene, BundledTexture(), picture, silent);
    ASSERT_TRUE(result.Finished) << result.ErrorText;

    app::Scene torusAlone = scene;
    torusAlone.MoreSurfaces.clear();
    app::Scene sphereAlone = torusAlone;
    const app::SceneSurface& sphere = scene.MoreSurfaces[0];
    sphereAlone.X = sphere.X;
    sphereAlone.Y = sphere.Y;
    sphereAlone.Z = sphere.Z;
    sphereAlone.RMin = sphere.RMin;
    sphereAlone.RMax = sphere.RMax;
    sphereAlone.SMin = sphere.SMin;
    sphereAlone.SMax = sphere.SMax;
    sphereAlone.TextureWidth = sphere.TextureWidth;
    sphereAlone.TextureHeight = sphere.TextureHeight;

    app::Renderer alone;
    const app::RenderResult torusResult = alone.Render(torusAlone, BundledTexture(), picture, silent);
    const int32_t torusRecords = torusResult.Records;
    ASSERT_EQ(together.SurfaceEnds(), (std::vector<int32_t>{torusRecords, result.Records}));
    EXPECT_EQ(std::memcmp(alone.Mesh().PatchList + 1, together.Mesh().PatchList + 1,
                          sizeof(app::SurfacePatch) * torusRecords),
              0);
    const app::RenderResult sphereResult = alone.Render(sphereAlone, *sphere.Texture, picture, silent);
    EXPECT_EQ(result.Records, torusRecords + sphereResult.Records);
    EXPECT_EQ(std::memcmp(alone.Mesh().PatchList + 1, together.Mesh().PatchList + 1 + torusRecords,
                          sizeof(app::SurfacePatch) * sphereResult.Records),
              0);
    EXPECT_EQ(result.Triangles, 2 * static_cast<int64_t>(result.Records));

    app::Scene painter = scene;
    painter.DepthTest = false;
    const app::RenderResult painted = together.Render(painter, BundledTexture(), picture, silent);
    EXPECT_EQ(painted.Records, result.Records);
    EXPECT_EQ(painted.Triangles, result.Triangles);
}

// Another view of kept records with the depth test is the picture a new render draws.
TEST(DepthTest, AnotherViewOfKeptRecordsIsARender) {
    app::Scene scene = SphereThroughTorus();
    app::Renderer renderer;
    renderer.KeepWalk = true;
    platform::Bitmap24 first(500, 500);
    app::SilentObserver silent;
    ASSERT_TRUE(renderer.Render(scene, BundledTexture(), first, silent).Finished);
    scene.AlfaView = 100;
    scene.BetaView = -20;
    platform::Bitmap24 redrawn(500, 500);
    const app::RenderResult view = renderer.RenderView(scene, redrawn, silent);
    ASSERT_TRUE(view.Finished) << view.ErrorText;
    EXPECT_TRUE(redrawn == DrawOnThreads(scene, 0));
    EXPECT_FALSE(redrawn == first);
}

TEST(SeveralSurfaces, MessagesNameTheSurface) {
    struct Case {
        const char* Name;
        app::SceneSurface Second;
        app::SceneSurface Third;
        const char* ErrorStart;
        const char* ExplanationStart;
    };
    const app::SceneSurface good = Surface("r", "s", "1", -1, 1, -1, 1, 20, 20);
    const Case cases[] = {
        {"a bad expression in surface 2", Surface("r", "s", "sin(", -1, 1, -1, 1), good,
         "Surface 2: ", "surface 2, z(r,s): "},
        {"equal limits in surface 3", good, Surface("r", "s", "1", 2, 2, -1, 1), "Surface 3: ",
         ""},
        {"no value in surface 3", good, Surface("r", "sqrt(-1-s*s)", "1", -1, 1, -1, 1),
         "", "surface 3, y(r,s): "},
        {"a grid one cell across in surface 2", Surface("r", "s", "1", -1, 1, -1, 1, 1, 20), good,
         "", "surface 2, grid: "},
        {"a texture smaller than surface 3's grid", good,
         [] {
             app::SceneSurface s = Surface("r", "s", "1", -1, 1, -1, 1, 200, 200);
             s.Texture = Solid(1, 2, 3);  // 100 by 100
             return s;
         }(),
         "", "surface 3, the grid is 200 x 200 cells but the texture has 100 x 100 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        app::Scene scene;
        scene.MoreSurfaces = {c.Second, c.Third};
        app::Renderer renderer;
        platform::Bitmap24 picture(100, 100);
        app::SilentObserver silent;
        const app::RenderResult result = renderer.Render(scene, BundledTexture(), picture, silent);
        EXPECT_FALSE(result.Finished);
        EXPECT_NE(result.Error, app::RenderError::None);
        EXPECT_EQ(result.ErrorText.rfind(c.ErrorStart, 0), 0u) << result.ErrorText;
        EXPECT_EQ(result.Explanation.rfind(c.ExplanationStart, 0), 0u) << result.Explanation;
    }
    // The same faults in a scene of one surface say nothing of surfaces.
    app::Scene one;
    one.Z = "sin(";
    app::Renderer renderer;
    platform::Bitmap24 picture(100, 100);
    app::SilentObserver silent;
    const app::RenderResult result = renderer.Render(one, BundledTexture(), picture, silent);
    EXPECT_EQ(result.Explanation.rfind("z(r,s): ", 0), 0u) << result.Explanation;
    EXPECT_EQ(result.ErrorText.find("urface"), std::string::npos);
}

TEST(SeveralSurfaces, TooManyCellsTogetherAreRefused) {
    app::Scene scene;
    // Each surface within its own limit, 420000 cells and a row and column more; the
    // third would pass the scene's.
    scene.TextureWidth = 700;
    scene.TextureHeight = 600;
    for (int i = 0; i < 2; ++i)
        scene.MoreSurfaces.push_back(Surface("r", "s", "1", -1, 1, -1, 1, 700, 600));
    app::Renderer renderer;
    platform::Bitmap24 picture(100, 100);
    app::SilentObserver silent;
    auto big = std::make_shared<platform::Bitmap24>(720, 600);
    scene.MoreSurfaces[0].Texture = big;
    scene.MoreSurfaces[1].Texture = big;
    const app::RenderResult result = renderer.Render(scene, *big, picture, silent);
    EXPECT_EQ(result.ErrorText, std::string("Surface 3: ") + app::kTextSceneTooLarge);
    EXPECT_EQ(renderer.SurfaceEnds().size(), 2u);
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Two flat patches, at z = 0 and z = 1, of different grids: each its own object in the
// files, with the vertices and triangles its own mesh has.
TEST(SeveralSurfaces, MeshFilesHoldEachSurfaceAsItsOwnObject) {
    app::Scene scene;
    scene.X = "r";
    scene.Y = "s";
    scene.Z = "0";
    scene.RMin = 0;
    scene.RMax = 1;
    scene.SMin = 0;
    scene.SMax = 2;
    scene.TextureWidth = 11;
    scene.TextureHeight = 7;
    scene.MoreSurfaces.push_back(Surface("r", "s", "1", 0, 2, 0, 1, 9, 5));
    platform::Bitmap24 texture(11, 7);
    texture.Fill(120, 130, 140);
    app::Renderer renderer;
    renderer.KeepWalk = true;
    platform::Bitmap24 picture(64, 64);
    app::SilentObserver silent;
    ASSERT_TRUE(renderer.Render(scene, texture, picture, silent).Finished);
    const std::vector<app::MeshSource> sources = app::MeshSourcesOf(renderer, scene, texture);
    ASSERT_EQ(sources.size(), 2u);
    const app::IndexedMesh first = app::BuildMesh(sources[0]);
    const app::IndexedMesh second = app::BuildMesh(sources[1]);
    for (const auto& p : first.Points) EXPECT_EQ(p.z, 0);
    for (const auto& p : second.Points) EXPECT_EQ(p.z, 1);

    testsupport::ScratchFolder folder;
    const app::MeshFiles obj = app::ExportMesh(folder.File("two.obj"), sources);
    EXPECT_EQ(obj.Vertices, static_cast<int64_t>(first.Points.size() + second.Points.size()));
    EXPECT_EQ(obj.Triangles, static_cast<int64_t>(first.Triangles.size() + second.Triangles.size()));
    EXPECT_EQ(obj.TexturePaths, (std::vector<std::string>{folder.File("two_texture.png"),
                                                          folder.File("two_texture2.png")}));
    // Each object's faces use its own vertices only.
    std::istringstream lines(FileText(folder.File("two.obj")));
    std::string line;
    int objects = 0;
    std::size_t seen = 0, low = 0;
    std::size_t faces[3] = {0, 0, 0};
    while (std::getline(lines, line)) {
        if (line.rfind("o surface", 0) == 0) {
            ++objects;
            low = seen;
        } else if (line.rfind("v ", 0) == 0) {
            ++seen;
        } else if (line.rfind("f ", 0) == 0) {
            ++faces[objects];
            std::istringstream corners(line.substr(2));
            std::string corner;
            while (corners >> corner) {
                const std::size_t v = std::stoul(corner);
                EXPECT_GT(v, low);
                EXPECT_LE(v, seen);
            }
        }
    }
    EXPECT_EQ(objects, 2);
    EXPECT_EQ(faces[1], first.Triangles.size());
    EXPECT_EQ(faces[2], second.Triangles.size());
    const std::string mtl = FileText(obj.MaterialPath);
    EXPECT_NE(mtl.find("newmtl surface2\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nillum 1\nmap_Kd two_texture2.png"),
              std::string::npos);

    // STL: the attribute word of each triangle is its surface's number.
    app::ExportMesh(folder.File("two.stl"), sources);
    const std::string stl = FileText(folder.File("two.stl"));
    ASSERT_EQ(stl.size(), 84 + 50 * static_cast<std::size_t>(obj.Triangles));
    std::size_t ofSurface[3] = {0, 0, 0};
    for (std::size_t t = 0; t < static_cast<std::size_t>(obj.Triangles); ++t) {
        uint16_t attribute = 0;
        std::memcpy(&attribute, stl.data() + 84 + 50 * t + 48, 2);
        ASSERT_TRUE(attribute == 1 || attribute == 2);
        ++ofSurface[attribute];
    }
    EXPECT_EQ(ofSurface[1], first.Triangles.size());
    EXPECT_EQ(ofSurface[2], second.Triangles.size());

    // PLY: every face ends with its surface's number.
    app::ExportMesh(folder.File("two.ply"), sources);
    const std::string ply = FileText(folder.File("two.ply"));
    const std::size_t body = ply.find("end_header\n") + 11;
    ASSERT_NE(ply.find("property uchar surface\n"), std::string::npos);
    const std::size_t faceStart = body + 27 * static_cast<std::size_t>(obj.Vertices);
    ASSERT_EQ(ply.size(), faceStart + 14 * static_cast<std::size_t>(obj.Triangles));
    for (std::size_t t = 0; t < static_cast<std::size_t>(obj.Triangles); ++t)
        EXPECT_EQ(ply[faceStart + 14 * t + 13], t < first.Triangles.size() ? 1 : 2);

    // One source writes what the one-surface export writes.
    app::ExportMesh(folder.File("one.ply"), std::vector<app::MeshSource>{sources[0]});
    app::ExportMesh(folder.File("alone.ply"), sources[0]);
    EXPECT_EQ(FileText(folder.File("one.ply")), FileText(folder.File("alone.ply")));
}

}  // namespace
