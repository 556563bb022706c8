/*
 * Times how long a racer holding one letter takes to cross a course piece, and turns the times
 * into tables, summary lines and a chart. Run classifies the pieces, spreads the combinations of
 * piece, letter and seed over a JobPool, and has RunOne play each in a race of its own. Since jobs
 * may run in child processes, their outcomes come back as text, which Run parses into LetterCells
 * and Summarise boils down to best, worst and spread. The output methods read the finished
 * LetterTableResult and run no races.
 */
#include "balance/LetterTable.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "balance/ChartImage.hpp"
#include "balance/Csv.hpp"
#include "balance/HeadlessRace.hpp"
#include "balance/JobPool.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/core/SceneObject.hpp"
#include "race/PlayerObj.hpp"

namespace balance {
namespace {

constexpr int LETTERS = 26;

std::string Format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Where the racer crosses `z` between two frames, as a game time.
double CrossingTime(double t0, float z0, double t1, float z1, float z) {
    // No forward movement would divide by zero or run backwards, so the later time stands.
    // Otherwise the frame is split in proportion: going from z 9.8 at 2.00 s to z 10.3 at 2.02 s
    // crosses z 10 at 2.008 s.
    if (z1 <= z0) return t1;
    return t0 + (t1 - t0) * static_cast<double>((z - z0) / (z1 - z0));
}

}  // namespace

int LetterCell::dnf() const {
    return static_cast<int>(std::count_if(seconds.begin(), seconds.end(), [](const auto& s) { return !s; }));
}

// Averages the finished runs alone, so one fast finish among failures looks good here; callers
// check dnf() beside it.
std::optional<double> LetterCell::mean() const {
    double sum = 0;
    int n = 0;
    for (const auto& s : seconds)
        if (s) sum += *s, ++n;
    if (n == 0) return std::nullopt;
    return sum / n;
}

// Lays a tilted course of run-up, piece and run-out, ending in the run-off, and times the racer
// from the piece's start to its end. A missing part returns an error text; a racer that falls,
// vanishes or runs out of time returns no seconds and an empty error, which Run records as DNF.
LetterRun LetterTable::RunOne(const std::string& assetsDir, const CoursePiece& piece, char letter, int seed) {
    HeadlessRace race(assetsDir, static_cast<uint64_t>(seed));
    mf::Quaternion tilt = mf::Quaternion::Euler(TILT_DEGREES, 0, 0);
    race.AddLevelManager();
    mf::SceneObject* runUp = race.Place(CoursePieces::PLAIN_LONG, {{0, 0, 0}, tilt});
    if (!runUp) return {std::nullopt, std::string("missing ") + CoursePieces::PLAIN_LONG};
    mf::Vector3 at = runUp->transform().TransformPoint({0, 0, 40});
    // An obstacle is crossed on a plain section of its own, set in the middle of it.
    bool obstacle = piece.kind == CoursePiece::Kind::Obstacle;
    mf::SceneObject* section = race.Place(obstacle ? CoursePieces::PLAIN_SHORT : piece.path, {at, tilt});
    if (!section) return {std::nullopt, "missing " + (obstacle ? std::string(CoursePieces::PLAIN_SHORT) : piece.path)};
    // An obstacle is timed over the whole 20 unit section below it, not over its own extent.
    float startZ = obstacle ? 0 : piece.startZ, endZ = obstacle ? 20 : piece.endZ, exitY = obstacle ? 0 : piece.exitY;
    // Line the piece's own start up with the end of the run-up.
    mf::Vector3 shift = at - section->transform().TransformPoint({0, 0, startZ});
    section->transform().SetPosition(section->transform().position() + shift);
    if (obstacle) {
        // Placing replaces the template's own offset, so rootY has to supply the obstacle's height
        // above the section.
        mf::Vector3 spot = section->transform().TransformPoint({0, piece.rootY, 10});
        if (!race.Place(piece.path, {spot, tilt})) return {std::nullopt, "missing " + piece.path};
    }
    mf::Vector3 start = section->transform().TransformPoint({0, 0, startZ});
    mf::Vector3 end = section->transform().TransformPoint({0, exitY, endZ});
    mf::SceneObject* runOut = race.Place(CoursePieces::PLAIN_LONG, {end, tilt});
    if (!runOut) return {std::nullopt, std::string("missing ") + CoursePieces::PLAIN_LONG};
    race.Place(CoursePieces::RUN_OFF, {runOut->transform().TransformPoint({0, 0, 40}), {}});

    // Seed 1 starts on the centre line; higher seeds draw their offset from the engine's own
    // generator, which was seeded with the same number.
    float x = seed <= 1 ? 0.0f : race.engine().random().Range(-START_JITTER, START_JITTER);
    if (!race.Place("Prefabs/Race/PlayerSet", {runUp->transform().TransformPoint({x, 0, 4}), tilt}))
        return {std::nullopt, "missing Prefabs/Race/PlayerSet"};
    PlayerObj* racer = race.PrepareRacer();
    if (!racer) return {std::nullopt, "the racer set has no racer"};
    if (mf::SceneObject* rival = race.rival()) rival->SetActive(false);
    mf::Ref<mf::SceneObject> body = &racer->gameObject();
    // The racer rides on one side of its set; put it on the course's centre line, where the
    // obstacles stand, before the world takes its first step.
    if (mf::SceneObject* set = race.engine().scene().Find("PlayerSet")) {
        mf::Vector3 p = set->transform().position();
        // Shifts the set by the racer's own distance from x: a racer at -1.5 that should start at
        // 0 moves the set by +1.5.
        p.x += x - body->transform().position().x;
        set->transform().SetPosition(p);
    }

    const std::string held(1, letter);
    bool swapped = false;
    std::optional<double> entered;
    double lastT = race.time();
    float lastZ = body->transform().position().z;
    while (race.time() < TIME_LIMIT) {
        race.Step();
        if (!body) break;
        mf::Vector3 p = body->transform().position();
        double t = race.time();
        // The letter goes on SWAP_AHEAD before the start, so the change of shape itself is not
        // timed, and it happens just once.
        if (!swapped && p.z >= start.z - SWAP_AHEAD) {
            if (PlayerObj* r = body->GetComponent<PlayerObj>()) r->UpdateMesh(held);
            swapped = true;
        }
        // lastT and lastZ still hold the previous frame here, which the interpolation needs; they
        // are updated at the end of the loop. Timing to a fraction of a frame keeps the 1/60 s
        // step from blurring close letters.
        if (!entered && p.z >= start.z) entered = CrossingTime(lastT, lastZ, t, p.z, start.z);
        if (entered && p.z >= end.z) return {CrossingTime(lastT, lastZ, t, p.z, end.z) - *entered, {}};
        if (p.y < std::min(start.y, end.y) - 20) break;  // off the course
        lastT = t;
        lastZ = p.z;
    }
    return {std::nullopt, {}};
}

MechanicResult LetterTable::Summarise(const CoursePiece& piece, std::vector<LetterCell> letters) {
    MechanicResult m;
    m.piece = piece;
    m.letters = std::move(letters);
    // Slower means: more runs that did not finish, then a longer mean time.
    auto key = [](const LetterCell& c) {
        auto mean = c.mean();
        return std::make_pair(c.dnf(), mean ? *mean : 0.0);
    };
    const LetterCell* best = nullptr;
    const LetterCell* worst = nullptr;
    for (const LetterCell& c : m.letters) {
        // Only a letter that finished every seed can be best. Strict comparisons keep the earlier
        // letter on a tie, for best and worst alike.
        if (c.dnf() == 0 && c.mean() && (!best || key(c) < key(*best))) best = &c;
        if (!worst || key(c) > key(*worst)) worst = &c;
    }
    if (!best || !worst) return m;
    m.best = best->letter;
    m.bestSeconds = *best->mean();
    m.worst = worst->letter;
    if (worst->dnf() == 0) {
        m.worstSeconds = worst->mean();
        // The share of time saved against the worst letter: best 6 s and worst 8 s give 1 - 0.75 =
        // 0.25.
        m.spread = *m.worstSeconds > 0 ? 1 - m.bestSeconds / *m.worstSeconds : 0;
    } else {
        // A failure counts as the full spread, and worstSeconds stays empty so that the outputs
        // print DNF.
        m.spread = 1;
    }
    m.spreadOk = m.spread >= SPREAD_GOAL;
    return m;
}

// Comparing with the first best letter is enough: if all match it, none differ from each other.
// Pieces without a best letter are passed over.
bool LetterTable::BestLettersDiffer(const std::vector<MechanicResult>& mechanics) {
    char first = 0;
    for (const MechanicResult& m : mechanics) {
        if (!m.best) continue;
        if (!first) first = m.best;
        else if (m.best != first) return true;
    }
    return false;
}

LetterTableResult LetterTable::Run(const std::string& assetsDir, int seeds, int workers,
                                   const std::vector<std::string>& onlyPieces) {
    LetterTableResult out;
    // decode divides by the seed count, so it must not be 0.
    out.seeds = std::max(1, seeds);
    std::vector<CoursePiece> pieces;
    for (CoursePiece& p : CoursePieces::Discover(assetsDir)) {
        if (!onlyPieces.empty() && std::find(onlyPieces.begin(), onlyPieces.end(), p.name) == onlyPieces.end() &&
            std::find(onlyPieces.begin(), onlyPieces.end(), p.path) == onlyPieces.end())
            continue;
        (p.kind == CoursePiece::Kind::Skipped ? out.skipped : pieces).push_back(p);
    }
    // Jobs are numbered by piece, then letter, then seed. With 3 seeds a piece has 78 jobs, and
    // job 85 is piece 1, rest 7: letter C, seed 2.
    const size_t perPiece = static_cast<size_t>(LETTERS) * out.seeds;
    auto decode = [&](size_t i) {
        size_t piece = i / perPiece, rest = i % perPiece;
        return std::make_tuple(piece, static_cast<char>('A' + rest / out.seeds), static_cast<int>(rest % out.seeds) + 1);
    };
    ProgressLine progress("letter table");
    auto results = JobPool::Run(
        pieces.size() * perPiece, workers,
        [&](size_t i) {
            QuietLog quiet;
            auto [piece, letter, seed] = decode(i);
            LetterRun run = RunOne(assetsDir, pieces[piece], letter, seed);
            // Four answers can reach the parser: ERR with a reason, a number, DNF, or an empty
            // string from a child that died.
            if (!run.error.empty()) return "ERR " + run.error;
            return run.seconds ? Format("%.6f", *run.seconds) : std::string("DNF");
        },
        [&](size_t done, size_t total, size_t i, const std::string& r) {
            auto [piece, letter, seed] = decode(i);
            progress.Update(done, total,
                            pieces[piece].name + " " + letter + " seed " + std::to_string(seed) + ": " + r);
        });
    for (size_t p = 0; p < pieces.size(); ++p) {
        std::vector<LetterCell> cells;
        for (int l = 0; l < LETTERS; ++l) {
            LetterCell cell;
            cell.letter = static_cast<char>('A' + l);
            for (int s = 0; s < out.seeds; ++s) {
                // The inverse of decode: p 1, l 2, s 1 with 3 seeds gives 78 + 6 + 1 = 85.
                const std::string& r = results[p * perPiece + l * out.seeds + s];
                if (r.starts_with("ERR ")) std::fprintf(stderr, "letter table: %s: %s\n", pieces[p].name.c_str(), r.c_str() + 4);
                if (r.empty()) std::fprintf(stderr, "letter table: %s %c seed %d: the run crashed\n", pieces[p].name.c_str(), cell.letter, s + 1);
                char* endp = nullptr;
                double v = r.empty() ? 0 : std::strtod(r.c_str(), &endp);
                // Counts as a time only if strtod consumed the whole text; DNF and ERR leave endp
                // at the first letter and become an empty entry.
                cell.seconds.push_back(endp && *endp == '\0' && !r.empty() ? std::optional<double>(v) : std::nullopt);
            }
            cells.push_back(std::move(cell));
        }
        out.mechanics.push_back(Summarise(pieces[p], std::move(cells)));
    }
    out.bestLettersDiffer = BestLettersDiffer(out.mechanics);
    return out;
}

std::string LetterTable::CsvText(const LetterTableResult& r) {
    std::vector<std::string> header = {"piece", "kind", "letter"};
    for (int s = 1; s <= r.seeds; ++s) header.push_back("seed" + std::to_string(s) + "_seconds");
    header.insert(header.end(), {"mean_seconds", "dnf_runs", "vs_best"});
    Csv csv(header);
    for (const MechanicResult& m : r.mechanics)
        for (const LetterCell& c : m.letters) {
            std::vector<std::string> row = {m.piece.name, KindName(m.piece.kind), std::string(1, c.letter)};
            for (const auto& s : c.seconds) row.push_back(s ? Csv::Seconds(*s) : "DNF");
            auto mean = c.mean();
            // One failed seed turns the mean into DNF, though other seeds finished; the dnf_runs
            // column tells how many failed.
            row.push_back(c.dnf() == 0 && mean ? Csv::Seconds(*mean) : "DNF");
            row.push_back(std::to_string(c.dnf()));
            // The best letter gets 1.000; 7.5 s against a best of 6 s gives 1.250.
            row.push_back(c.dnf() == 0 && mean && m.bestSeconds > 0 ? Format("%.3f", *mean / m.bestSeconds) : "");
            csv.AddRow(row);
        }
    return csv.Text();
}

std::string LetterTable::SummaryCsvText(const LetterTableResult& r) {
    Csv csv({"piece", "kind", "best", "best_seconds", "worst", "worst_seconds", "spread_percent", "spread_ok"});
    for (const MechanicResult& m : r.mechanics)
        csv.AddRow({m.piece.name, KindName(m.piece.kind), m.best ? std::string(1, m.best) : "",
                    m.best ? Csv::Seconds(m.bestSeconds) : "", m.worst ? std::string(1, m.worst) : "",
                    m.worstSeconds ? Csv::Seconds(*m.worstSeconds) : "DNF", Format("%.1f", m.spread * 100),
                    m.spreadOk ? "yes" : "no"});
    // Two cells are enough; AddRow fills the other six with blanks.
    for (const CoursePiece& p : r.skipped) csv.AddRow({p.name, "skipped: " + p.why});
    return csv.Text();
}

std::vector<std::string> LetterTable::SummaryLines(const LetterTableResult& r) {
    std::vector<std::string> lines;
    for (const MechanicResult& m : r.mechanics) {
        if (!m.best) {
            lines.push_back(m.piece.name + ": no letter finished");
            continue;
        }
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s (%s): best %c %.2f s, worst %c %s, spread %.1f%% %s", m.piece.name.c_str(),
                      KindName(m.piece.kind), m.best, m.bestSeconds, m.worst,
                      m.worstSeconds ? Format("%.2f s", *m.worstSeconds).c_str() : "DNF", m.spread * 100,
                      m.spreadOk ? "(ok)" : "(below 25%)");
        lines.push_back(buf);
    }
    for (const CoursePiece& p : r.skipped) lines.push_back(p.name + ": skipped, " + p.why);
    int ok = static_cast<int>(std::count_if(r.mechanics.begin(), r.mechanics.end(), [](const auto& m) { return m.spreadOk; }));
    lines.push_back("best at least 25% faster than worst: " + std::to_string(ok) + " of " +
                    std::to_string(r.mechanics.size()) + " mechanics");
    std::string wins;
    for (char c = 'A'; c <= 'Z'; ++c) {
        int n = static_cast<int>(std::count_if(r.mechanics.begin(), r.mechanics.end(), [c](const auto& m) { return m.best == c; }));
        if (n) wins += std::string(wins.empty() ? "" : ", ") + c + " on " + std::to_string(n);
    }
    lines.push_back(std::string("best letters differ between mechanics: ") + (r.bestLettersDiffer ? "yes" : "no") +
                    (wins.empty() ? "" : " (" + wins + ")"));
    return lines;
}

bool LetterTable::DrawChart(const LetterTableResult& r, const std::string& pngPath) {
    const int label = 170, cellW = 44, cellH = 30, top = 64, legend = 40;
    const int rows = static_cast<int>(r.mechanics.size());
    // Room for one row is kept even when there are no mechanics.
    ChartImage img(label + LETTERS * cellW + 20, top + std::max(1, rows) * cellH + legend + 20);
    const Rgb ink{30, 30, 30}, grey{150, 150, 150};
    img.Text(10, 8, "Seconds to cross each piece holding one letter (mean of " + std::to_string(r.seeds) +
                        " seeds; colour: time against the piece's best letter)", 16, ink);
    for (int l = 0; l < LETTERS; ++l) {
        std::string s(1, static_cast<char>('A' + l));
        img.Text(label + l * cellW + (cellW - img.TextWidth(s, 16)) / 2, top - 24, s, 16, ink);
    }
    for (int i = 0; i < rows; ++i) {
        const MechanicResult& m = r.mechanics[i];
        int y = top + i * cellH;
        img.Text(8, y + 7, m.piece.name, 15, m.spreadOk ? ink : Rgb{190, 30, 30});
        for (int l = 0; l < LETTERS; ++l) {
            // Needs all 26 cells in letter order, as Run builds them.
            const LetterCell& c = m.letters[l];
            int x = label + l * cellW;
            auto mean = c.mean();
            Rgb fill{60, 60, 60};
            std::string text = "DNF";
            if (c.dnf() == 0 && mean && m.bestSeconds > 0) {
                // Green at the best letter, red at 50% slower or more.
                fill = ChartImage::Ramp((*mean / m.bestSeconds - 1) / 0.5);
                text = Format("%.1f", *mean);
            }
            img.FillRect(x + 1, y + 1, cellW - 2, cellH - 2, fill);
            img.Text(x + (cellW - img.TextWidth(text, 12)) / 2, y + 9, text, 12, c.dnf() ? Rgb{255, 255, 255} : ink);
            if (c.letter == m.best) img.FrameRect(x, y, cellW, cellH, ink, 2);
        }
    }
    int ly = top + rows * cellH + 14;
    img.Text(8, ly, "best", 13, ink);
    for (int k = 0; k <= 10; ++k) img.FillRect(label + k * 30, ly, 30, 16, ChartImage::Ramp(k / 10.0));
    img.Text(label + 11 * 30 + 8, ly, "+50% or slower     dark: did not finish     box: best letter     red name: spread below 25%", 13, grey);
    return img.SavePng(pngPath);
}

}  // namespace balance
