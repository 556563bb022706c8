#include <gtest/gtest.h>
#include <SDL.h>

#include <filesystem>

#include "platform/assets/Resources.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/gl/GlRenderer.hpp"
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
    EXPECT_GT(renderer->drawCalls(), 3);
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
