// CPU time of a windowed frame during races: the game plays itself (autoplay) in the windowed
// client on the virtual clock, and each frame's time is split into logic and physics, drawing
// submission, and the rest (input, presenting); the sum of logic and drawing per frame, and the
// draw calls and triangles of each picture. Window 0 is 540 x 960, window 1 is 64 x 64.
// Run it under Xvfb for a real X window:
//   xvfb-run -s "-screen 0 1280x1024x24" build/bench/bench_WindowFrameBench
// or with SDL_VIDEODRIVER=offscreen for an EGL surface without an X server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/EngineModules.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/WindowedHost.hpp"

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// Window sizes: the default window, and a tiny one so that rasterising on a software renderer
// does not hide the CPU cost of a frame.
const int WINDOWS[][2] = {{540, 960}, {64, 64}};

void BM_WindowedRaceFrame(benchmark::State& state) {
    const int width = WINDOWS[state.range(0)][0], height = WINDOWS[state.range(0)][1];
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string data = (std::filesystem::temp_directory_path() / ("marrowfen-window-bench-" + size)).string();
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        auto options = mf::CommandLine::Parse({"--headless", "--autoplay", "--seed", "5", "--frames", "3600",
                                               "--data-dir", data, "--window", size, "--screenshot",
                                               data + "/last.png", "--screenshot-frame", "3600"});
        if (!options) {
            state.SkipWithError(options.error().message.c_str());
            return;
        }
        std::vector<double> logic, draw, rest, sum, calls, triangles;
        std::vector<mf::gl::DrawCounts> counts;
        mf::WindowedHost::onFrameTiming = [&](const mf::FrameTiming& t) {
            logic.push_back(t.logic * 1e6);
            draw.push_back(t.draw * 1e6);
            rest.push_back(t.rest * 1e6);
            sum.push_back((t.logic + t.draw) * 1e6);
            calls.push_back(static_cast<double>(t.drawCalls));
            triangles.push_back(static_cast<double>(t.triangles));
            counts.push_back(t.counts);
        };
        int status = mf::WindowedHost::Run(*options, EngineModules::AddGame, true);
        mf::WindowedHost::onFrameTiming = nullptr;
        if (status != 0 || logic.size() < 1000) {
            state.SkipWithError("the windowed client did not run (no video driver?)");
            return;
        }
        // Skip the boot: measure the frames of the races.
        auto tail = [](const std::vector<double>& v) { return std::vector<double>(v.begin() + 300, v.end()); };
        auto mean = [](const std::vector<double>& v) {
            double total = 0;
            for (double x : v) total += x;
            return v.empty() ? 0 : total / static_cast<double>(v.size());
        };
        state.counters["logic_med_us"] = Percentile(tail(logic), 0.5);
        state.counters["logic_p99_us"] = Percentile(tail(logic), 0.99);
        state.counters["draw_med_us"] = Percentile(tail(draw), 0.5);
        state.counters["draw_p99_us"] = Percentile(tail(draw), 0.99);
        state.counters["sum_med_us"] = Percentile(tail(sum), 0.5);
        state.counters["sum_p99_us"] = Percentile(tail(sum), 0.99);
        state.counters["rest_med_us"] = Percentile(tail(rest), 0.5);
        state.counters["draw_calls"] = mean(tail(calls));
        state.counters["triangles"] = mean(tail(triangles));
        // What the draw calls of a race frame draw, and the quads the canvas calls carry.
        const std::pair<const char*, long long mf::gl::DrawCounts::*> kinds[] = {
            {"calls_sky", &mf::gl::DrawCounts::sky},
            {"calls_meshes", &mf::gl::DrawCounts::meshes},
            {"calls_particles", &mf::gl::DrawCounts::particles},
            {"calls_trails", &mf::gl::DrawCounts::trails},
            {"calls_canvas", &mf::gl::DrawCounts::canvas},
            {"quads_image", &mf::gl::DrawCounts::imageQuads},
            {"quads_glyph", &mf::gl::DrawCounts::glyphQuads},
            {"quads_outline", &mf::gl::DrawCounts::outlineQuads}};
        for (const auto& [name, field] : kinds) {
            std::vector<double> v;
            for (size_t i = 300; i < counts.size(); ++i) v.push_back(static_cast<double>(counts[i].*field));
            state.counters[name] = mean(v);
        }
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_WindowedRaceFrame)->ArgName("window")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
