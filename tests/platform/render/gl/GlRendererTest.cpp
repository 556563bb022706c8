#include <gtest/gtest.h>
#include <SDL.h>

#include <array>
#include <filesystem>
#include <functional>

#include "platform/assets/Resources.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/gl/GlRenderer.hpp"
#include "HeapCount.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

// Draws into a hidden window of SDL's offscreen driver (EGL, no X server needed).
class GlRendererTest : public test::EngineFixture {
protected:
    static constexpr int W = 270, H = 480;

    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("test", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        engine.application().screenWidth = W;
        engine.application().screenHeight = H;
        engine.AddModule<Resources>(MARROWFEN_SOURCE_DIR "/assets");
        AddUiModules(engine);
        renderer = &engine.AddModule<gl::GlRenderer>();
        ASSERT_TRUE(renderer->Init());
        renderer->SetViewport(W, H);
    }
    void TearDown() override {
        scene().Clear();
        if (renderer) renderer->Release();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const unsigned char* Px(const std::vector<unsigned char>& px, int x, int yFromTop) {
        return &px[(static_cast<size_t>(yFromTop) * W + x) * 4];
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    gl::GlRenderer* renderer = nullptr;
};

TEST_F(GlRendererTest, DrawsTheCourseTheCanvasAndJapaneseText) {
    SceneObject* camObj = scene().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -6});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0.2f, 0.0f, 0.0f, 1});
    SceneObject* box = scene().CreateObject("Box");
    auto* mr = box->AddComponent<MeshRenderer>();
    mr->SetMesh("Box");
    mr->material().color = {0.1f, 0.3f, 1.0f, 1};
    mr->material().shading = Shading::Unlit;

    SceneObject* canvasObj = scene().CreateObject("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    SceneObject* panel = scene().CreateObject("Panel", canvasObj);
    auto* prt = panel->AddComponent<RectTransform>();
    prt->SetAnchors({0, 0}, {0, 0});
    prt->SetPivot({0, 0});
    prt->SetSizeDelta({200, 200});
    panel->AddComponent<Image>()->color = {0, 1, 0, 1};
    SceneObject* label = scene().CreateObject("Label", canvasObj);
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->SetAnchors({0, 1}, {1, 1});
    lrt->SetPivot({0.5f, 1});
    lrt->SetSizeDelta({0, 300});
    auto* text = label->AddComponent<Text>();
    text->text = "日本語テキスト";
    text->fontSize = 120;
    text->color = {1, 1, 1, 1};
    text->alignment = TextAnchor::MiddleCenter;

    StepFrames(2);
    int w, h;
    auto px = renderer->ReadPixels(w, h);
    ASSERT_EQ(w, W);
    const unsigned char* centre = Px(px, W / 2, H / 2);
    EXPECT_GT(centre[2], 200) << "the box is drawn in the middle";
    EXPECT_LT(centre[0], 60);
    const unsigned char* corner = Px(px, W - 3, H - 3);
    EXPECT_NEAR(corner[0], 51, 3) << "the background colour fills the rest";
    const unsigned char* green = Px(px, 10, H - 10);
    EXPECT_GT(green[1], 200) << "the panel sits at the bottom left";
    // The label covers the top 300 of 1920 reference units: some of its pixels are the text's.
    int lit = 0;
    for (int y = 0; y < H * 300 / 1920; ++y)
        for (int x = 0; x < W; ++x) lit += Px(px, x, y)[0] > 200;
    EXPECT_GT(lit, 100) << "glyphs of the Japanese text are drawn, not missing";
    // The box is one call; the panel and the label's glyphs share the atlas and so one call.
    EXPECT_EQ(renderer->counts().meshes, 1);
    EXPECT_EQ(renderer->counts().canvas, 1);
    EXPECT_EQ(renderer->counts().imageQuads, 1);
    EXPECT_EQ(renderer->counts().glyphQuads, 7);
    EXPECT_EQ(renderer->drawCalls(), renderer->counts().calls());
    std::filesystem::create_directories(MARROWFEN_BINARY_DIR "/artifacts");
    EXPECT_TRUE(renderer->SavePng(MARROWFEN_BINARY_DIR "/artifacts/renderer-smoke.png"));
}

// The label's font resource picks the face its glyphs come from; an unknown one falls back.
TEST_F(GlRendererTest, ALabelIsDrawnInItsFontAndAnUnknownFontFallsBackOnce) {
    SceneObject* canvasObj = scene().CreateObject("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    SceneObject* label = scene().CreateObject("Label", canvasObj);
    auto* rt = label->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<Text>();
    text->text = "Marrow Fen 123";
    text->fontSize = 160;
    text->color = {1, 1, 1, 1};
    text->alignment = TextAnchor::MiddleCenter;
    auto draw = [&](const std::string& font) {
        text->font.path = font;
        StepFrames(2);
        int w, h;
        return renderer->ReadPixels(w, h);
    };
    const auto fallback = draw("");
    const auto dejavu = draw("Fonts/DejaVuSans");
    LogCapture log;
    const auto unknown = draw("Fonts/NoSuchFont");
    EXPECT_NE(dejavu, fallback) << "DejaVu's Latin glyphs differ from the fallback face's";
    EXPECT_EQ(unknown, fallback);
    EXPECT_EQ(log.Entries().size(), 1u) << "one warning for the unknown font, however often it is drawn";
    EXPECT_TRUE(log.ContainsSubstring("\"Fonts/NoSuchFont\" is not a font resource"));
}

}  // namespace mf

namespace mf {

class GlCanvasBatchTest : public GlRendererTest {
protected:
    SceneObject* Canvas() {
        SceneObject* c = scene().CreateObject("Canvas");
        c->AddComponent<RectTransform>();
        c->AddComponent<mf::Canvas>();
        return c;
    }
    // A rectangle of the canvas's reference units, from its bottom-left corner.
    RectTransform* Place(SceneObject* o, Vector2 at, Vector2 size) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(at);
        rt->SetSizeDelta(size);
        return rt;
    }
    Image* Rectangle(SceneObject* canvas, const char* name, Vector2 at, Vector2 size, Color color) {
        SceneObject* o = scene().CreateObject(name, canvas);
        Place(o, at, size);
        auto* img = o->AddComponent<Image>();
        img->color = color;
        return img;
    }
    Text* Label(SceneObject* canvas, const char* name, Vector2 at, Vector2 size, const std::string& s) {
        SceneObject* o = scene().CreateObject(name, canvas);
        Place(o, at, size);
        auto* text = o->AddComponent<Text>();
        text->text = s;
        text->fontSize = 200;
        text->color = {1, 1, 1, 1};
        text->alignment = TextAnchor::MiddleCenter;
        return text;
    }
    std::vector<unsigned char> Picture() {
        int w, h;
        return renderer->ReadPixels(w, h);
    }
    // Pixels of the window's columns [x0, x1) and rows [y0, y1) from the top that are `color`.
    int Count(const std::vector<unsigned char>& px, int x0, int x1, int y0, int y1, std::array<int, 3> color) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = Px(px, x, y);
                n += p[0] == color[0] && p[1] == color[1] && p[2] == color[2];
            }
        return n;
    }
};

// Quads are drawn in the order of the canvas even when one call draws many of them: a
// rectangle after a label covers it, and a label after a rectangle is seen on it.
TEST_F(GlCanvasBatchTest, OneCallDrawsRectanglesAndLabelsInTheirOrder) {
    SceneObject* canvas = Canvas();
    // The window is 270 x 480 for 1080 x 1920 reference units: 4 units a pixel.
    Rectangle(canvas, "Back", {0, 0}, {1080, 1920}, {0.2f, 0.4f, 0.6f, 1});
    Text* label = Label(canvas, "Label", {0, 800}, {1080, 400}, "MMMMMM");
    label->outlineColor = {0, 0, 0, 1};
    label->outlineWidth = 8;
    Rectangle(canvas, "Cover", {540, 0}, {540, 1920}, {1, 0, 0, 1});
    StepFrames(2);
    const auto px = Picture();
    EXPECT_EQ(renderer->counts().canvas, 1);
    EXPECT_EQ(renderer->counts().imageQuads, 2);
    EXPECT_EQ(renderer->counts().glyphQuads, 6);
    EXPECT_EQ(renderer->counts().outlineQuads, 48);
    // Rows 180..300 from the top hold the label (reference y 800..1200).
    const int labelTop = 180, labelBottom = 300;
    EXPECT_EQ(Count(px, 135, 270, 0, H, {255, 0, 0}), 135 * H) << "the right half is wholly the cover";
    EXPECT_GT(Count(px, 0, 135, labelTop, labelBottom, {255, 255, 255}), 200) << "the glyphs over the back";
    EXPECT_GT(Count(px, 0, 135, labelTop, labelBottom, {0, 0, 0}), 100) << "their outline";
    EXPECT_EQ(Count(px, 0, 135, 0, labelTop, {51, 102, 153}), 135 * labelTop)
        << "a plain rectangle reads the atlas's solid texel as its own colour";

    // A sprite between them has a texture of its own: the stream is cut around it.
    Image* gem = Rectangle(canvas, "Gem", {0, 0}, {200, 200}, {1, 1, 1, 1});
    gem->sprite.path = "Sprites/Gem";
    gem->gameObject().transform().SetSiblingIndex(1);
    StepFrames(1);
    EXPECT_EQ(renderer->counts().canvas, 3);
}

TEST_F(GlCanvasBatchTest, ALabelIsLaidOutAgainOnlyWhenItChanged) {
    SceneObject* canvas = Canvas();
    Rectangle(canvas, "Back", {0, 0}, {1080, 1920}, {0.5f, 0.5f, 0.5f, 1});
    Text* label = Label(canvas, "Label", {0, 800}, {1080, 400}, "Fen");
    StepFrames(1);
    EXPECT_EQ(renderer->counts().labelLayouts, 1);
    const auto first = Picture();
    StepFrames(3);
    EXPECT_EQ(renderer->counts().labelLayouts, 0) << "unchanged";
    EXPECT_TRUE(Picture() == first);
    EXPECT_GT(Count(first, 0, W, 0, H, {255, 255, 255}), 100);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"colour", [&] { label->color = {0, 1, 0, 1}; }},
        {"text", [&] { label->text = "Marrow"; }},
        {"font size", [&] { label->fontSize = 120; }},
        {"outline", [&] { label->outlineWidth = 6, label->outlineColor = {0, 0, 0, 1}; }},
        {"alignment", [&] { label->alignment = TextAnchor::UpperLeft; }},
        {"rectangle", [&] { label->rectTransform()->SetAnchoredPosition({0, 200}); }},
        {"font", [&] { label->font.path = "Fonts/DejaVuSans"; }},
    };
    for (const Change& c : changes) {
        const auto before = Picture();
        c.apply();
        StepFrames(1);
        EXPECT_EQ(renderer->counts().labelLayouts, 1) << c.what;
        EXPECT_TRUE(Picture() != before) << c.what << " is seen";
        StepFrames(1);
        EXPECT_EQ(renderer->counts().labelLayouts, 0) << c.what << ", a frame later";
    }
    // Hidden for a moment, it is drawn again from what it kept.
    label->gameObject().SetActive(false);
    StepFrames(5);
    label->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(renderer->counts().labelLayouts, 0);
}

// A label whose new glyphs fill the atlas starts it anew; every glyph drawn is then the one a
// fresh atlas gives, none from the cleared one.
TEST_F(GlCanvasBatchTest, GlyphsAfterAFullAtlasIsClearedAreTheRightOnes) {
    SceneObject* canvas = Canvas();
    auto ideographs = [](uint32_t first, int count) {
        std::string s;
        for (uint32_t cp = first; cp < first + static_cast<uint32_t>(count); ++cp) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return s;
    };
    // 256-pixel glyphs: about 80 fit in the atlas, so the second text overflows it part way.
    Text* label = Label(canvas, "Label", {0, 0}, {1080, 1920}, ideographs(0x4E00, 60));
    label->fontSize = 1024;
    label->alignment = TextAnchor::UpperLeft;  // the first glyphs are the ones on screen
    StepFrames(1);
    label->text = ideographs(0x4E80, 60);
    StepFrames(1);
    const auto drawn = Picture();
    renderer->Release();
    ASSERT_TRUE(renderer->Init());
    StepFrames(1);
    EXPECT_TRUE(Picture() == drawn);
    EXPECT_GT(Count(drawn, 0, W, 0, H, {255, 255, 255}), 1000);
}

// Every particle of every system is an instance of one call, a cube of 12 triangles.
TEST_F(GlCanvasBatchTest, EveryParticleIsAnInstanceOfOneCall) {
    SceneObject* camObj = scene().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 1, -6});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0, 0, 0, 1});
    int expected = 0;
    for (float x : {-1.0f, 1.0f}) {
        SceneObject* o = scene().CreateObject("Sparks");
        o->transform().SetPosition({x, 0, 0});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->burstCount = 30;
        ps->startSize = 0.5f;
        ps->Stop();
        ps->Clear();
        ps->Play();  // a new cycle, with its burst
        expected += 30;
    }
    StepFrames(2);
    long long particles = 0;
    for (const auto& o : scene().roots())
        if (auto* ps = o->GetComponent<ParticleSystem>()) particles += ps->particleCount();
    ASSERT_GE(particles, expected);
    EXPECT_EQ(renderer->counts().particles, 1);
    EXPECT_EQ(renderer->triangles(), particles * 12);
    const auto px = Picture();
    EXPECT_GT(W * H - Count(px, 0, W, 0, H, {0, 0, 0}), 200) << "the sparks are seen";
}

}  // namespace mf

namespace mf {

// Neighbouring meshes of one mesh and shading are instances of one call, each in its own
// colour and place.
TEST_F(GlCanvasBatchTest, NeighbouringMeshesOfOneMeshAndShadingShareACall) {
    SceneObject* camObj = scene().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -8});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0, 0, 0, 1});
    const Color colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = scene().CreateObject("Box");
        o->transform().SetPosition({0, 2.0f * static_cast<float>(1 - i), 0});  // red at the top
        auto* mr = o->AddComponent<MeshRenderer>();
        mr->SetMesh("Box");
        mr->material().color = colours[i];
        mr->material().shading = Shading::Unlit;
        boxes.push_back(mr);
    }
    StepFrames(1);
    EXPECT_EQ(renderer->counts().meshes, 1);
    EXPECT_EQ(renderer->triangles(), 3 * 12);
    auto px = Picture();
    const std::array<int, 3> seen[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) EXPECT_GT(Count(px, 0, W, 0, H, seen[i]), 200) << "box " << i;
    const int red = Count(px, 0, W, 0, H / 3, seen[0]), blue = Count(px, 0, W, 2 * H / 3, H, seen[2]);
    EXPECT_GT(red, 200) << "each instance in its own place";
    EXPECT_GT(blue, 200);

    // Another shading between them cuts the run: the order is kept, so three calls.
    boxes[1]->material().shading = Shading::Toon;
    StepFrames(1);
    EXPECT_EQ(renderer->counts().meshes, 3);
}

}  // namespace mf

namespace mf {

// A frame like the one before it (labels, rectangles, meshes, particles unchanged) is drawn
// from the buffers kept: drawing it allocates nothing.
TEST_F(GlCanvasBatchTest, ASteadyFrameIsDrawnWithoutAllocating) {
    SceneObject* camObj = scene().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -8});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::Skybox);
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = scene().CreateObject("Box");
        o->transform().SetPosition({static_cast<float>(i) - 2, 0, 0});
        o->AddComponent<MeshRenderer>()->SetMesh("Box");
    }
    scene().CreateObject("Sparks")->AddComponent<ParticleSystem>()->emissionRate = 100;
    SceneObject* canvas = Canvas();
    Rectangle(canvas, "Back", {0, 0}, {1080, 400}, {0.2f, 0.2f, 0.2f, 1});
    Text* label = Label(canvas, "Label", {0, 0}, {1080, 400}, "沼泽 Fen");
    label->outlineColor = {0, 0, 0, 1};
    label->outlineWidth = 6;
    StepFrames(30);
    const uint64_t before = test::HeapAllocations();
    renderer->OnRender(engine);
    EXPECT_EQ(test::HeapAllocations() - before, 0u);
    EXPECT_EQ(renderer->counts().labelLayouts, 0);
    EXPECT_GT(renderer->counts().particles, 0);
}

}  // namespace mf

namespace mf {

// New glyphs go into the atlas texture the frame before did not draw with; that one must get
// every glyph added since it was last written, not only the newest.
TEST_F(GlCanvasBatchTest, GlyphsAddedOverFramesAreAllInTheTextureDrawnWith) {
    SceneObject* canvas = Canvas();
    Text* label = Label(canvas, "Label", {0, 0}, {1080, 1920}, "");
    label->fontSize = 160;
    for (const char* text : {"Fen", "Marrow", "Fen Marrowz"}) {
        label->text = text;
        StepFrames(1);
    }
    const auto drawn = Picture();
    EXPECT_GT(Count(drawn, 0, W, 0, H, {255, 255, 255}), 300);
    renderer->Release();
    ASSERT_TRUE(renderer->Init());
    StepFrames(1);
    EXPECT_TRUE(Picture() == drawn) << "the same as drawn from a fresh atlas";
}

}  // namespace mf
