// The user-interface layer under load: a layout pass (of still canvases, and with one rectangle
// moved), a tap (two hit-test queries), a finger's
// look at a button before it taps (on a still screen, and with one other rectangle moving between
// looks) and a tick of 1,000 running tweens, over 3 canvases of 600 labelled buttons (1,200
// graphics, 1,230 rectangles).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasUpdater.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/GraphicRaycaster.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/TapCheck.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiModules.hpp"
using namespace mf;
// 3 canvases, each 10 panels x 20 buttons with a label: 600 buttons, 1200 graphics.
static void Build(Engine& e) {
    for (int c = 0; c < 3; ++c) {
        auto* co = e.scene().CreateObject("Canvas" + std::to_string(c));
        co->AddComponent<Canvas>()->sortingOrder = c;
        co->AddComponent<GraphicRaycaster>();
        for (int p = 0; p < 10; ++p) {
            auto* po = e.scene().CreateObject("P", co);
            auto* prt = po->AddComponent<RectTransform>();
            prt->SetAnchors({0, 0}, {1, 1});
            prt->SetSizeDelta({0, 0});
            for (int b = 0; b < 20; ++b) {
                auto* bo = e.scene().CreateObject("B", po);
                auto* rt = bo->AddComponent<RectTransform>();
                rt->SetAnchors({0, 0}, {0, 0});
                rt->SetPivot({0, 0});
                rt->SetAnchoredPosition({float(b % 5) * 200, float(b / 5) * 100 + p * 10});
                rt->SetSizeDelta({180, 90});
                bo->AddComponent<Image>();
                bo->AddComponent<Button>();
                auto* lo = e.scene().CreateObject("L", bo);
                auto* lrt = lo->AddComponent<RectTransform>();
                lrt->SetAnchors({0, 0}, {1, 1});
                lrt->SetSizeDelta({0, 0});
                lo->AddComponent<Text>()->text = "x";
            }
        }
    }
}
static void BM_LayoutPass(benchmark::State& s) {
    Engine e;
    AddUiModules(e);
    Build(e);
    auto* u = e.FindModule<CanvasUpdater>();
    for (auto _ : s) u->LayoutAll();
}
BENCHMARK(BM_LayoutPass);
// A pass with one rectangle moved since the last (a bar filling up, as in a race frame).
static void BM_LayoutPassOneMoving(benchmark::State& s) {
    Engine e;
    AddUiModules(e);
    Build(e);
    auto* u = e.FindModule<CanvasUpdater>();
    u->LayoutAll();
    auto* bar = e.scene().roots().front()->children().front()->children().front()->GetComponent<RectTransform>();
    float x = 0;
    for (auto _ : s) {
        bar->SetAnchoredPosition({x = x > 100 ? 0 : x + 1, 0});
        u->LayoutAll();
    }
}
BENCHMARK(BM_LayoutPassOneMoving);
static void BM_Tap(benchmark::State& s) {
    Engine e;
    AddUiModules(e);
    Build(e);
    auto* ev = e.FindModule<EventSystem>();
    for (auto _ : s) ev->Tap({500, 150});
}
BENCHMARK(BM_Tap);
// The look of a player waiting to tap a button: the screen as it was at the last look.
static void BM_TapCheckStillScreen(benchmark::State& s) {
    Engine e;
    AddUiModules(e);
    Build(e);
    auto* ev = e.FindModule<EventSystem>();
    SceneObject& button = *e.scene().roots().back()->children().back()->children().back();
    for (auto _ : s) benchmark::DoNotOptimize(TapCheck::Of(e, *ev, button).verdict);
}
BENCHMARK(BM_TapCheckStillScreen);
// The same with one rectangle of another canvas moved between two looks (a bar filling up).
static void BM_TapCheckOneMoving(benchmark::State& s) {
    Engine e;
    AddUiModules(e);
    Build(e);
    auto* ev = e.FindModule<EventSystem>();
    SceneObject& button = *e.scene().roots().back()->children().back()->children().back();
    auto* bar = e.scene().roots().front()->children().front()->children().front()->GetComponent<RectTransform>();
    float x = 0;
    for (auto _ : s) {
        bar->SetAnchoredPosition({x = x > 100 ? 0 : x + 1, 0});
        benchmark::DoNotOptimize(TapCheck::Of(e, *ev, button).verdict);
    }
}
BENCHMARK(BM_TapCheckOneMoving);
static void BM_Tweens1000(benchmark::State& s) {
    Engine e;
    e.AddModule<Tweens>();
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 1000; ++i) {
        auto* o = e.scene().CreateObject("T");
        Tweens::LocalMove(o->transform(), {1, 2, 3}, 1e9f).SetLoops(-1, LoopType::Yoyo);
    }
    e.Frame(1 / 60.0);
    auto* t = e.FindModule<Tweens>();
    for (auto _ : s) t->OnAfterUpdate(e);
}
BENCHMARK(BM_Tweens1000);
BENCHMARK_MAIN();
