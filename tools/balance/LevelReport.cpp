/*
 * Races a set of levels under each policy for a number of seeds and turns the outcomes into
 * verdicts, CSV text, summary lines and a chart. Run numbers the races in one flat sequence for
 * JobPool; each job plays one race through RunOne and returns it as a line of text from Encode,
 * which Decode turns back into a LevelRun. The runs are then grouped by level and policy, Verdict
 * judges each level, and the text and chart methods work from that finished result.
 */
#include "balance/LevelReport.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/GameManager.hpp"
#include "balance/ChartImage.hpp"
#include "balance/Csv.hpp"
#include "balance/HeadlessRace.hpp"
#include "balance/JobPool.hpp"
#include "platform/assets/Resources.hpp"
#include "race/PlayerObj.hpp"

namespace balance {
namespace {

// The order matters: Run finds a job's policy by its place here, and DrawChart pairs that place
// with a bar colour and a legend entry. The chart draws three bars at most, so a fourth policy
// would be raced and reach the CSV text but not the chart.
const AutoPlay::Policy POLICIES[] = {AutoPlay::Policy::Bot, AutoPlay::Policy::Never, AutoPlay::Policy::Random};

// Encode sends these words between processes and Decode compares against the same spellings, so a
// word changed here must be changed there too.
const char* OutcomeName(LevelRun::Outcome o) {
    switch (o) {
        case LevelRun::Outcome::Won: return "won";
        case LevelRun::Outcome::Lost: return "lost";
        case LevelRun::Outcome::DidNotFinish: return "dnf";
        case LevelRun::Outcome::Failed: return "failed";
    }
    return "failed";
}

std::string Format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The level flow's lists as the main scene sets them: a template path, or an object naming one.
void CollectLevels(const mf::Json& node, std::vector<std::string>& out) {
    // Walks the tree depth first, a node's own components before its children, with every call
    // adding to the same list.
    if (!node.is_object()) return;
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
        for (const mf::Json& c : *comps) {
            if (!c.is_object() || c.value("type", "") != "GameManager" || !c.contains("fields")) continue;
            const mf::Json& f = c["fields"];
            auto add = [&out](const mf::Json& v) {
                // Accepts a plain string or an object such as {"template":
                // "Prefabs/Levels/A/Level-03"}; any other shape becomes an empty string and is
                // dropped below.
                std::string p = v.is_string() ? v.get<std::string>()
                                : v.is_object() && v.contains("template") && v["template"].is_string()
                                    ? v["template"].get<std::string>()
                                    : std::string();
                // A level named twice is kept once, at the place where it was first met, so it is
                // not raced twice.
                if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
            };
            if (f.contains("_level0")) add(f["_level0"]);
            for (const char* list : {"_levelListA", "_levelListB"})
                if (f.contains(list) && f[list].is_array())
                    for (const mf::Json& v : f[list]) add(v);
        }
    // Both keys are tried on each node, so one function serves the scene document and the objects
    // nested in it.
    for (const char* key : {"children", "roots"})
        if (auto kids = node.find(key); kids != node.end() && kids->is_array())
            for (const mf::Json& k : *kids) CollectLevels(k, out);
}

// "Prefabs/Levels/A/Level-03" -> "A/03", for labels.
std::string ShortName(const std::string& path) {
    std::string name = path;
    // 7 and 6 are the lengths of the two markers cut out. A path with neither marker comes back
    // unchanged.
    if (auto at = name.rfind("Levels/"); at != std::string::npos) name = name.substr(at + 7);
    if (auto at = name.find("Level-"); at != std::string::npos) name.erase(at, 6);
    return name;
}

// Where an unfinished race stopped, for whoever tunes the level: the racer's z and the goal's.
std::string WhereStuck(HeadlessRace& race) {
    mf::Scene& scene = race.engine().scene();
    std::string out;
    // The racer or the goal may be absent, so the note can hold one half only or be empty; Encode
    // then leaves it off.
    if (mf::SceneObject* racer = scene.Find("Player")) out = Format("racer at z %.0f", racer->transform().position().z);
    // The jump goal is looked for first and the loop stops at the first tag found, so a level with
    // both reports only the jump goal.
    for (const char* tag : {"GoalJump", "Goal"})
        if (mf::SceneObject* goal = scene.FindWithTag(tag)) {
            // The tag is compared through std::string because == on two char pointers would
            // compare addresses.
            out += (out.empty() ? "" : ", ") + std::string(tag == std::string("Goal") ? "goal" : "jump goal") +
                   Format(" at z %.0f", goal->transform().position().z);
            break;
        }
    return out;
}

}  // namespace

int PolicyStats::wins() const {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const LevelRun& r) { return r.outcome == LevelRun::Outcome::Won; }));
}

int PolicyStats::finished() const {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const LevelRun& r) {
        return r.outcome == LevelRun::Outcome::Won || r.outcome == LevelRun::Outcome::Lost;
    }));
}

// Divides by every run, timeouts and failures included: two wins and one timeout give 0.67 even
// though no race was lost. An empty list gives 0 instead of a division by zero.
double PolicyStats::winRate() const { return runs.empty() ? 0 : static_cast<double>(wins()) / runs.size(); }

// Lost races are averaged in with won ones. A timeout is left out, as its seconds only tell when
// the race was abandoned.
std::optional<double> PolicyStats::meanSeconds() const {
    double sum = 0;
    int n = 0;
    for (const LevelRun& r : runs)
        if (r.outcome == LevelRun::Outcome::Won || r.outcome == LevelRun::Outcome::Lost) sum += r.seconds, ++n;
    if (n == 0) return std::nullopt;
    return sum / n;
}

// The pointer refers into policies, so it is valid only until that vector changes or is destroyed.
const PolicyStats* LevelResult::Find(AutoPlay::Policy p) const {
    for (const PolicyStats& s : policies)
        if (s.policy == p) return &s;
    return nullptr;
}

std::vector<std::string> LevelReport::LevelPaths(const std::string& assetsDir, std::vector<std::string>* unlisted) {
    mf::Resources resources(assetsDir);
    std::vector<std::string> out;
    // If the main scene does not load, the list stays empty and every template under
    // Prefabs/Levels/ counts as unlisted.
    if (const mf::Template* scene = resources.LoadTemplate(MAIN_SCENE)) CollectLevels(scene->doc, out);
    if (unlisted) {
        unlisted->clear();
        for (const std::string& p : resources.AllTemplatePaths())
            if (p.starts_with("Prefabs/Levels/") && std::find(out.begin(), out.end(), p) == out.end())
                unlisted->push_back(p);
    }
    return out;
}

// A win after 31.25 s and 4 taps becomes "won 31.250000 4". The note goes last because it may
// contain spaces and Decode reads it to the end of the line.
std::string LevelReport::Encode(const LevelRun& run) {
    std::string s = OutcomeName(run.outcome);
    if (run.outcome == LevelRun::Outcome::Failed) return s + " " + run.error;
    s += " " + Format("%.6f", run.seconds) + " " + std::to_string(run.taps);
    return run.error.empty() ? s : s + " " + run.error;
}

LevelRun LevelReport::Decode(const std::string& line) {
    // A new LevelRun is already Failed, so a path below that sets no outcome reports a failure.
    LevelRun run;
    std::istringstream in(line);
    std::string outcome;
    in >> outcome;
    if (outcome == "won" || outcome == "lost" || outcome == "dnf") {
        run.outcome = outcome == "won" ? LevelRun::Outcome::Won
                      : outcome == "lost" ? LevelRun::Outcome::Lost
                                          : LevelRun::Outcome::DidNotFinish;
        if (in >> run.seconds >> run.taps) {
            std::getline(in >> std::ws, run.error);  // what an unfinished run tells of itself
            return run;
        }
        // The outcome is already set and seconds may have been read, as with "won 31.2" where the
        // taps are lacking, so everything is reset before the run is reported as failed.
        run = {};
        run.error = "unreadable result '" + line + "'";
        return run;
    }
    std::getline(in >> std::ws, run.error);
    // An empty line leaves the error empty and is reported as a crash. An unknown first word, or a
    // bare "failed" without a reason, is quoted back as unreadable; "failed the level does not
    // load" keeps its own text.
    if (outcome != "failed" || run.error.empty()) run.error = line.empty() ? "the run crashed" : "unreadable result '" + line + "'";
    return run;
}

LevelRun LevelReport::RunOne(const std::string& assetsDir, const std::string& level, AutoPlay::Policy policy, int seed) {
    HeadlessRace race(assetsDir, static_cast<uint64_t>(seed));
    auto& player = race.engine().AddModule<AutoPlay>(policy);
    player.output = [](const std::string&) {};
    // The callback fills this local and the loop below polls it after each step, so it must stay
    // in scope while the race is stepped.
    std::optional<AutoPlay::Finish> finish;
    player.onFinish = [&finish](const AutoPlay::Finish& f) { finish = f; };
    LevelRun run;
    // Placing comes before PrepareRacer, which looks for the racer in the placed level. Both early
    // returns leave the outcome at Failed.
    if (!race.Place(level)) {
        run.error = "the level does not load";
        return run;
    }
    if (!race.PrepareRacer()) {
        run.error = "the level has no racer set";
        return run;
    }
    while (!finish && race.time() < TIME_LIMIT) race.Step();
    // The limit is checked between steps, so an abandoned race records a time at or just past
    // TIME_LIMIT. A finish reported in the last step still counts, because finish is tested here
    // and not the clock.
    if (!finish) {
        run.outcome = LevelRun::Outcome::DidNotFinish;
        run.seconds = race.time();
        run.taps = player.taps();
        run.error = WhereStuck(race);
        return run;
    }
    run.outcome = finish->won ? LevelRun::Outcome::Won : LevelRun::Outcome::Lost;
    run.seconds = finish->seconds;
    run.taps = finish->taps;
    return run;
}

std::string LevelReport::Verdict(const LevelResult& level) {
    std::vector<std::string> issues;
    for (const PolicyStats& s : level.policies) {
        if (std::any_of(s.runs.begin(), s.runs.end(), [](const LevelRun& r) { return r.outcome == LevelRun::Outcome::Failed; }))
            issues.push_back(std::string("runs failed (") + AutoPlay::PolicyName(s.policy) + ")");
        if (std::any_of(s.runs.begin(), s.runs.end(), [](const LevelRun& r) { return r.outcome == LevelRun::Outcome::DidNotFinish; }))
            issues.push_back(std::string("does not finish (") + AutoPlay::PolicyName(s.policy) + ")");
    }
    const PolicyStats* bot = level.Find(AutoPlay::Policy::Bot);
    const PolicyStats* never = level.Find(AutoPlay::Policy::Never);
    // Only finished races are compared: two wins and a timeout give "does not finish (bot)" but
    // not "bot loses", while one lost race is enough for it.
    if (bot && bot->finished() > 0 && bot->wins() < bot->finished()) issues.push_back("bot loses");
    // A single loss, timeout or failure clears this issue. The test for an empty list is needed
    // because zero wins of zero runs would match.
    if (never && !never->runs.empty() && never->wins() == static_cast<int>(never->runs.size()))
        issues.push_back("too easy: never-swap wins");
    // Length is judged by the bot's mean alone; without a finished bot race neither length issue
    // is raised. Exactly 20 s or 60 s passes.
    if (bot)
        if (auto t = bot->meanSeconds()) {
            if (*t > LONGEST) issues.push_back("too long");
            if (*t < SHORTEST) issues.push_back("too short");
        }
    // SummaryLines and DrawChart compare against exactly this word.
    if (issues.empty()) return "ok";
    std::string out;
    for (const std::string& i : issues) out += (out.empty() ? "" : "; ") + i;
    return out;
}

LevelReportResult LevelReport::Run(const std::string& assetsDir, int seeds, int workers,
                                   const std::vector<std::string>& onlyLevels) {
    LevelReportResult out;
    // At least one seed keeps perLevel above zero, which the divisions in decode rely on.
    out.seeds = std::max(1, seeds);
    // Called even when onlyLevels replaces the list, because it also fills unlisted. Paths in
    // onlyLevels are not checked here; one that does not load shows up as failed runs.
    std::vector<std::string> levels = LevelPaths(assetsDir, &out.unlisted);
    if (!onlyLevels.empty()) levels = onlyLevels;
    const size_t perLevel = std::size(POLICIES) * out.seeds;
    // With 3 seeds perLevel is 9, so job 14 is level 1 with rest 5: 5 / 3 picks POLICIES[1],
    // Never, and 5 % 3 + 1 is seed 3.
    auto decode = [&](size_t i) {
        size_t level = i / perLevel, rest = i % perLevel;
        return std::make_tuple(level, POLICIES[rest / out.seeds], static_cast<int>(rest % out.seeds) + 1);
    };
    ProgressLine progress("level report");
    auto results = JobPool::Run(
        levels.size() * perLevel, workers,
        [&](size_t i) {
            QuietLog quiet;
            auto [level, policy, seed] = decode(i);
            return Encode(RunOne(assetsDir, levels[level], policy, seed));
        },
        [&](size_t done, size_t total, size_t i, const std::string& r) {
            auto [level, policy, seed] = decode(i);
            LevelRun run = Decode(r);
            std::string what = OutcomeName(run.outcome);
            if (run.outcome == LevelRun::Outcome::Failed) what += " (" + run.error + ")";
            else what += Format(" %.1f s", run.seconds);
            progress.Update(done, total, ShortName(levels[level]) + " " + AutoPlay::PolicyName(policy) + " seed " + std::to_string(seed) + ": " + what);
        });
    for (size_t l = 0; l < levels.size(); ++l) {
        LevelResult level;
        level.path = levels[l];
        for (size_t p = 0; p < std::size(POLICIES); ++p) {
            PolicyStats stats;
            stats.policy = POLICIES[p];
            // The inverse of decode: level 1, policy 1 and s = 2 give 9 + 3 + 2 = 14. The position
            // in runs is the only record of the seed, which RunsCsvText recovers as i + 1.
            for (int s = 0; s < out.seeds; ++s) stats.runs.push_back(Decode(results[l * perLevel + p * out.seeds + s]));
            level.policies.push_back(std::move(stats));
        }
        // Needs the policies complete, and must come before the move below empties level.
        level.verdict = Verdict(level);
        out.levels.push_back(std::move(level));
    }
    return out;
}

std::string LevelReport::RunsCsvText(const LevelReportResult& r) {
    Csv csv({"level", "policy", "seed", "outcome", "seconds", "taps", "error"});
    for (const LevelResult& l : r.levels)
        for (const PolicyStats& s : l.policies)
            for (size_t i = 0; i < s.runs.size(); ++i) {
                const LevelRun& run = s.runs[i];
                // A failed run has no time or tap count to show, so those cells stay empty instead
                // of reading 0. An unfinished run keeps both.
                bool failed = run.outcome == LevelRun::Outcome::Failed;
                csv.AddRow({l.path, AutoPlay::PolicyName(s.policy), std::to_string(i + 1), OutcomeName(run.outcome),
                            failed ? "" : Csv::Seconds(run.seconds), failed ? "" : std::to_string(run.taps), run.error});
            }
    return csv.Text();
}

std::string LevelReport::CsvText(const LevelReportResult& r) {
    Csv csv({"level", "policy", "runs", "wins", "win_rate", "mean_seconds", "min_seconds", "max_seconds", "unfinished", "verdict"});
    for (const LevelResult& l : r.levels)
        for (const PolicyStats& s : l.policies) {
            double lo = 0, hi = 0;
            bool any = false;
            for (const LevelRun& run : s.runs)
                if (run.outcome == LevelRun::Outcome::Won || run.outcome == LevelRun::Outcome::Lost) {
                    // The first finished run sets both bounds; comparing with the initial 0 would
                    // make every minimum 0.
                    lo = any ? std::min(lo, run.seconds) : run.seconds;
                    hi = any ? std::max(hi, run.seconds) : run.seconds;
                    any = true;
                }
            auto mean = s.meanSeconds();
            // The verdict belongs to the level and repeats on each policy row. The unfinished
            // column counts failed runs as well as timeouts.
            csv.AddRow({l.path, AutoPlay::PolicyName(s.policy), std::to_string(s.runs.size()), std::to_string(s.wins()),
                        Format("%.2f", s.winRate()), mean ? Csv::Seconds(*mean) : "", any ? Csv::Seconds(lo) : "",
                        any ? Csv::Seconds(hi) : "", std::to_string(s.runs.size() - s.finished()), l.verdict});
        }
    return csv.Text();
}

std::string LevelReport::VerdictText(const LevelReportResult& r) {
    std::string out;
    for (const LevelResult& l : r.levels) out += l.path + ": " + l.verdict + "\n";
    return out;
}

std::vector<std::string> LevelReport::SummaryLines(const LevelReportResult& r) {
    std::vector<std::string> lines;
    for (AutoPlay::Policy p : POLICIES) {
        int wins = 0, runs = 0;
        // Times are pooled over all levels, so the mean weighs each finished race alike, not each
        // level.
        double time = 0;
        int finished = 0;
        for (const LevelResult& l : r.levels)
            if (const PolicyStats* s = l.Find(p)) {
                wins += s->wins();
                runs += static_cast<int>(s->runs.size());
                for (const LevelRun& run : s->runs)
                    if (run.outcome == LevelRun::Outcome::Won || run.outcome == LevelRun::Outcome::Lost) time += run.seconds, ++finished;
            }
        char buf[200];
        std::snprintf(buf, sizeof buf, "%-6s win rate %.0f%% (%d of %d runs), mean race %.1f s", AutoPlay::PolicyName(p),
                      runs ? 100.0 * wins / runs : 0.0, wins, runs, finished ? time / finished : 0.0);
        lines.push_back(buf);
    }
    int botAll = 0, neverLoses = 0, ok = 0;
    for (const LevelResult& l : r.levels) {
        const PolicyStats* bot = l.Find(AutoPlay::Policy::Bot);
        const PolicyStats* never = l.Find(AutoPlay::Policy::Never);
        if (bot && !bot->runs.empty() && bot->wins() == static_cast<int>(bot->runs.size())) ++botAll;
        // Fewer than half the runs won counts as losing: with 3 seeds, 1 win counts and 2 do not.
        if (never && never->winRate() < 0.5) ++neverLoses;
        if (l.verdict == "ok") ++ok;
    }
    int n = static_cast<int>(r.levels.size());
    lines.push_back("bot wins every run of " + std::to_string(botAll) + " of " + std::to_string(n) + " levels" +
                    (botAll == n ? " (goal met)" : " (goal: all)"));
    // Multiplying keeps the test in whole numbers: of 10 levels, 3 give 9 and miss the goal, 4
    // give 12 and meet it.
    lines.push_back("never-swap loses " + std::to_string(neverLoses) + " of " + std::to_string(n) + " levels" +
                    (3 * neverLoses >= n ? " (goal met: at least a third)" : " (goal: at least a third)"));
    lines.push_back("verdict ok: " + std::to_string(ok) + " of " + std::to_string(n) + " levels");
    std::string flaggedNames;
    for (const LevelResult& l : r.levels)
        if (l.verdict != "ok") flaggedNames += (flaggedNames.empty() ? "" : ", ") + ShortName(l.path);
    if (!flaggedNames.empty())
        lines.push_back("flagged: " + std::to_string(n - ok) + " levels: " + flaggedNames);
    for (const std::string& u : r.unlisted) lines.push_back("not in any level list (not raced): " + u);
    return lines;
}

bool LevelReport::DrawChart(const LevelReportResult& r, const std::string& pngPath) {
    // One row per level, read down the page: the three policies' mean race times as bars on a
    // shared seconds axis, the races won at each bar's end, and the level's verdict beside it,
    // so that every flagged level is named. Drawn at page width (CHART_WIDTH) with no label
    // smaller than MIN_LABEL_PX.
    const int left = 130, top = 92, barH = 8, rowGap = 7, verdictX = 800;
    const int n = static_cast<int>(r.levels.size());
    // Three 8 px bars and a 7 px gap make a 31 px row, and the plot is 800 - 40 - 130 = 630 px
    // wide. The image grows by a row per level, with room for one row even when there are none.
    const int rowH = 3 * barH + rowGap;
    const int plotW = verdictX - 40 - left;
    const int plotH = std::max(1, n) * rowH;
    ChartImage img(CHART_WIDTH, top + plotH + 70);
    const Rgb ink{30, 30, 30}, grid{225, 225, 225}, muted{100, 100, 100}, flagged{190, 30, 30}, fine{40, 140, 60};
    const Rgb colors[] = {{46, 120, 200}, {215, 90, 40}, {130, 130, 130}};
    // Starting from LONGEST keeps its dashed mark inside the plot when every mean is shorter.
    double maxT = LONGEST;
    for (const LevelResult& l : r.levels)
        for (const PolicyStats& s : l.policies)
            if (auto t = s.meanSeconds()) maxT = std::max(maxT, *t);
    // Rounds up to a whole ten and adds ten, so the longest bar stops short of the edge: 73.2
    // gives 80 + 10 = 90. A multiple of ten also puts the last grid line on the right edge.
    maxT = std::ceil(maxT / 10) * 10 + 10;
    auto xOf = [&](double t) { return left + static_cast<int>(t / maxT * plotW); };

    img.Text(10, 8, "Mean race time per level and policy, " + std::to_string(r.seeds) + " seeds each", 18, ink);
    for (int k = 0; k < 3; ++k) {
        img.FillRect(10 + k * 120, 40, 14, 14, colors[k]);
        img.Text(30 + k * 120, 38, AutoPlay::PolicyName(POLICIES[k]), 14, ink);
    }
    img.Text(380, 38, "at each bar's end: races won of " + std::to_string(r.seeds) +
                          "; hollow bar: most races lost; dashed: the aimed 20 s to 60 s", MIN_LABEL_PX + 2, muted);
    img.Text(verdictX, top - 22, "verdict", 14, ink);

    for (double t = 0; t <= maxT; t += 10) {
        const int x = xOf(t);
        img.Line(x, top, x, top + plotH, grid);
        const std::string s = Format("%.0f", t);
        img.Text(x - img.TextWidth(s, 12) / 2, top + plotH + 6, s, 12, ink);
    }
    const std::string axis = "mean race time (s)";
    img.Text(left + (plotW - img.TextWidth(axis, 14)) / 2, top + plotH + 26, axis, 14, ink);
    for (double t : {SHORTEST, LONGEST})
        for (int y = top; y < top + plotH; y += 8) img.Line(xOf(t), y, xOf(t), y + 4, {200, 40, 40});

    for (int i = 0; i < n; ++i) {
        const LevelResult& l = r.levels[i];
        const int rowY = top + i * rowH;
        img.Text(10, rowY + rowH / 2 - 9, ShortName(l.path), 13, ink);
        for (size_t k = 0; k < l.policies.size() && k < 3; ++k) {
            const PolicyStats& s = l.policies[k];
            const int y = rowY + static_cast<int>(k) * barH;
            const auto t = s.meanSeconds();
            // Without a finished race there is no bar, and the win count is written beside the
            // axis.
            int end = left;
            if (t) {
                end = xOf(*t);
                // With 3 seeds, 2 wins fill the bar and 1 leaves it hollow. The height of barH - 1
                // keeps a pixel between neighbouring bars.
                if (s.winRate() >= 0.5) img.FillRect(left, y, end - left, barH - 1, colors[k]);
                else img.FrameRect(left, y, end - left, barH - 1, colors[k], 2);
            }
            img.Text(end + 4, y - 2, std::to_string(s.wins()), MIN_LABEL_PX, ink);
        }
        img.Text(verdictX, rowY + rowH / 2 - 9, l.verdict, 13, l.verdict == "ok" ? fine : flagged);
    }
    return img.SavePng(pngPath);
}

}  // namespace balance
