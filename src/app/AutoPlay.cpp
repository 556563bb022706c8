/*
 * Plays the game as an engine module. AddIfAsked turns the command-line flags into a policy, a
 * reward rule, a style and a level limit. OnFrameStart then drives everything: the panel player
 * answers screens, BeginRace resets the state of a race when a racer appears, and PlayBot or
 * PlayRandom choose a letter, wait out a delay and send it through Tap. When the racer component
 * is gone, FinishRace reports the result and adds it to the totals, from which EndWhenDone prints
 * a summary before it asks the engine to quit.
 */
#include "app/AutoPlay.hpp"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstdio>
#include <limits>

#include "app/GameManager.hpp"
#include "app/ScreenFinger.hpp"
#include "app/LevelManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/sdk/AdMediationService.hpp"
#include "platform/sdk/HouseAdNetwork.hpp"
#include "platform/input/KeyBinding.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "race/PlayerObj.hpp"
#include "race/Utility.hpp"

namespace {

const bool flagRegistered = mf::HostExtensions::AddFlag(
    {AutoPlay::FLAG, "", "let a bot tap the letter keys and play the game by itself", nullptr});

const bool policyFlagRegistered = mf::HostExtensions::AddFlag(
    {AutoPlay::POLICY_FLAG, "bot|never|random",
     "autoplay choosing letters this way: bot (as --autoplay), never (keep the first), random",
     [](const std::string& v) {
         // An empty text means the value is accepted, any other text is the error to show. The
         // parser is the one AddIfAsked uses, so both agree on the names.
         return AutoPlay::ParsePolicy(v) ? std::string()
                                         : std::string(AutoPlay::POLICY_FLAG) +
                                               " takes bot, never or random, not '" + v + "'";
     }});

const bool rewardsFlagRegistered = mf::HostExtensions::AddFlag(
    {AutoPlay::REWARDS_FLAG, "help|always|never",
     "autoplay answering reward offers this way: help (the freeze when the rival leads; the default), "
     "always (every offer, skins included), never",
     [](const std::string& v) {
         return PanelPlayer::ParseRewards(v) ? std::string()
                                             : std::string(AutoPlay::REWARDS_FLAG) +
                                                   " takes help, always or never, not '" + v + "'";
     }});

const bool levelsFlagRegistered = mf::HostExtensions::AddFlag(
    {AutoPlay::LEVELS_FLAG, "N", "autoplay this many levels, print a summary and end the run",
     [](const std::string& v) {
         // The upper bound keeps the number within an int, which AddIfAsked relies on when it
         // converts the text with atoi.
         return mf::ParseNumberText(v, 1, std::numeric_limits<int>::max())
                    ? std::string()
                    : std::string(AutoPlay::LEVELS_FLAG) + " takes a number of levels from 1, not '" + v + "'";
     }});

// The casts to unsigned char matter: toupper is undefined for a negative char, which a byte above
// 127 can be.
bool SameLetter(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The key binding is asked about the first character only, while the click's argument must match
// the whole text apart from case.
bool IsLetterButton(const mf::Button& b, const std::string& letter) {
    if (auto* key = b.GetComponent<mf::KeyBinding>(); key && key->Matches(letter[0])) return true;
    for (const auto& call : b.onClick.persistentCalls)
        if (call.method == "CallUpdateMesh" && std::holds_alternative<std::string>(call.arg) &&
            SameLetter(std::get<std::string>(call.arg), letter))
            return true;
    return false;
}

// The letter button of the key canvas that a tap on `letter` would hit: the one bound to that
// keyboard key, or the one whose click hands that letter to the canvas. The first active one,
// depth first.
mf::Button* FindLetterButton(const mf::SceneObject& object, const std::string& letter) {
    // An inactive object rules out its whole branch, so a button under a hidden parent is not
    // found even if it is active itself.
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<mf::Button*>(c.get()); b && IsLetterButton(*b, letter)) return b;
    for (const auto& child : object.children())
        if (mf::Button* b = FindLetterButton(*child, letter)) return b;
    return nullptr;
}

}  // namespace

AutoPlay::AutoPlay(Policy policy, PanelPlayer::Rewards rewards) : policy_(policy), panels_(policy, rewards) {
    output = [](const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        // Flushed after each line, so that a program reading the output through a pipe sees a
        // result when it happens.
        std::fflush(stdout);
    };
}

void AutoPlay::AddIfAsked(mf::Engine& engine, const mf::HostOptions& o) {
    if (engine.FindModule<AutoPlay>()) return;
    auto name = o.Value(POLICY_FLAG);
    auto rewards = o.Value(REWARDS_FLAG);
    auto levels = o.Value(LEVELS_FLAG);
    // Any one of the options is enough to start the bot; a level limit alone plays with the
    // default policy and rewards.
    if (!name && !rewards && !levels && !o.Has(FLAG) && !PlayStyle::Given(o)) return;
    auto& bot = engine.AddModule<AutoPlay>(name ? ParsePolicy(*name).value_or(Policy::Bot) : Policy::Bot,
                                           rewards ? PanelPlayer::ParseRewards(*rewards).value_or(PanelPlayer::Rewards::Help)
                                                   : PanelPlayer::Rewards::Help);
    bot.SetStyle(PlayStyle::FromOptions(o));
    if (levels) bot.EndAfterLevels(std::atoi(levels->c_str()));
    // The bot closes the ad cards itself, as a player would.
    if (auto* house = dynamic_cast<mf::HouseAdNetwork*>(mf::AdMediationService::Find(engine)))
        house->SetClosedByPlayer(true);
}

std::optional<AutoPlay::Policy> AutoPlay::ParsePolicy(const std::string& name) {
    if (name == "bot") return Policy::Bot;
    if (name == "never") return Policy::Never;
    if (name == "random") return Policy::Random;
    return std::nullopt;
}

const char* AutoPlay::PolicyName(Policy policy) {
    switch (policy) {
        case Policy::Bot: return "bot";
        case Policy::Never: return "never";
        case Policy::Random: return "random";
    }
    return "bot";
}

// The water letter is wanted from some distance before a pool until its end, which leaves time to
// change. The distance grows with speed but has a lower limit. With z = 10 and 5 units of
// look-ahead, a pool from 14 to 20 already counts, as 15 >= 14, and it stops counting once z is
// past 20.
bool AutoPlay::WantsWaterLetter(float z, float speed) const {
    float ahead = std::max(LOOK_AHEAD_MIN_UNITS, speed * LOOK_AHEAD_SECONDS);
    for (const Span& pool : pools_)
        if (z + ahead >= pool.start && z <= pool.end) return true;
    return false;
}

void AutoPlay::FindPools(mf::Engine& engine) {
    pools_.clear();
    for (mf::SceneObject* o : engine.scene().FindObjectsWithTag("PoolWater")) {
        auto* box = o->GetComponent<mf::BoxCollider>();
        if (!box) continue;
        // The span starts inside out, so the first corner sets both of its ends.
        Span span{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
        mf::Vector3 c = box->center(), h = box->size() * 0.5f;
        // The three bits of the corner number pick the side on each axis: corner 5 (binary 101) is
        // +x, -y, +z. All eight are taken through the transform because in a turned box any of
        // them can have the lowest or highest world z.
        for (int corner = 0; corner < 8; ++corner) {
            mf::Vector3 local{c.x + (corner & 1 ? h.x : -h.x), c.y + (corner & 2 ? h.y : -h.y),
                              c.z + (corner & 4 ? h.z : -h.z)};
            float z = o->transform().TransformPoint(local).z;
            span.start = std::min(span.start, z);
            span.end = std::max(span.end, z);
        }
        pools_.push_back(span);
    }
    std::sort(pools_.begin(), pools_.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
}

// Handles to both the component and its object are kept, because FinishRace tells a finished race
// from an abandoned level by whether the object outlives the component.
void AutoPlay::BeginRace(mf::Engine& engine, PlayerObj& racer) {
    racer_ = &racer;
    racerObject_ = &racer.gameObject();
    racing_ = true;
    raceTaps_ = 0;
    raceBlocked_ = 0;
    raceSeconds_ = 0;
    levelManager_ = nullptr;
    if (mf::SceneObject* o = engine.scene().Find("LevelManager")) levelManager_ = o->GetComponent<LevelManager>();
    pending_.clear();
    // A negative time means "not running" for these clocks, since 0 can be a real game time.
    slowSince_ = -1;
    movingSince_ = -1;
    wayMade_ = 0;
    spare_ = 0;
    inWaterZone_ = false;
    randomTapAt_ = -1;
    FindPools(engine);
}

void AutoPlay::FinishRace(mf::Engine& engine) {
    racing_ = false;
    pending_.clear();
    // A level destroyed under a racing racer was abandoned, not finished.
    if (!racerObject_) return;
    mf::Scene& scene = engine.scene();
    GameManager* gm = nullptr;
    if (mf::SceneObject* o = scene.Find("GameManager")) gm = o->GetComponent<GameManager>();
    ++levelsFinished_;
    // A full line reads like "autoplay: level 3 won in 41.20 s (path, 5 taps, 1 the keys did not
    // take)". The level is shown as level() + 1, so level 0 prints as 1.
    std::string line = "autoplay: level ";
    const mf::TemplateRef* played = nullptr;
    if (gm) {
        line += std::to_string(static_cast<long long>(gm->level()) + 1);
        line += gm->lose ? " lost" : " won";
        played = gm->TemplateForLevel(gm->level());
    } else {
        line += "?";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " in %.2f s", raceSeconds_);
    line += seconds;
    line += " (" + (played ? played->path : std::string("unknown template")) + ", " + std::to_string(raceTaps_) +
            (raceTaps_ == 1 ? " tap" : " taps");
    if (raceBlocked_ > 0) line += ", " + std::to_string(raceBlocked_) + " the keys did not take";
    line += ")";
    output(line);
    const bool won = gm && !gm->lose;
    won_ += won;
    // The first finished level sets the fastest time outright, so the minimum is never taken
    // against a time that no race produced.
    fastest_ = levelsFinished_ == 1 ? raceSeconds_ : std::min(fastest_, raceSeconds_);
    slowest_ = std::max(slowest_, raceSeconds_);
    totalSeconds_ += raceSeconds_;
    lastFinishAt_ = engine.time().unscaledTime;
    if (onFinish)
        onFinish(Finish{gm && !gm->lose, raceSeconds_, raceTaps_, raceBlocked_, played ? played->path : std::string(),
                        gm ? gm->level() : -1});
}

// Searching the canvas walks its object tree, so the result is kept per letter from A to Z, with
// lower case sharing the entry. An empty text or anything but a single letter is searched afresh
// each time.
mf::Button* AutoPlay::LetterButton(mf::Engine& engine, const mf::SceneObject& canvas, const std::string& letter) {
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(letter.empty() ? 0 : letter[0])));
    if (letter.size() != 1 || key < 'A' || key > 'Z') return FindLetterButton(canvas, letter);
    // Which key takes a letter changes only with the screen's structure (keys made, shown, hidden).
    const mf::Scene& scene = engine.scene();
    if (keysScene_ != &scene || keysVersion_ != scene.structureVersion() || keysCanvas_.Get() != &canvas) {
        keysScene_ = &scene;
        keysVersion_ = scene.structureVersion();
        keysCanvas_ = const_cast<mf::SceneObject*>(&canvas);
        for (auto& k : keys_) k = {};
    }
    Key& k = keys_[static_cast<size_t>(key - 'A')];
    // The flag also remembers a search that found nothing, so a letter without a key is not
    // searched for again until the cache is emptied.
    if (!k.looked) {
        k.looked = true;
        k.button = FindLetterButton(canvas, letter);
    }
    return k.button.Get();
}

void AutoPlay::Tap(mf::Engine& engine, PlayerObj& racer, const std::string& letter) {
    mf::SceneObject* canvas = engine.scene().Find(KEY_CANVAS);
    if (!canvas) {
        // A bare level in a tool or a test has no play screen to tap: the letter goes to the
        // racer as its key would hand it on.
        racer.UpdateMesh(letter);
        ++taps_;
        ++raceTaps_;
        return;
    }
    mf::Button* button = LetterButton(engine, *canvas, letter);
    if (!button) {
        ++blockedTaps_;
        ++raceBlocked_;
        mf::Log::Warning("autoplay: the screen has no key for the letter " + letter);
        return;
    }
    // The tap counts as made only if the finger's check passes; otherwise it goes to the blocked
    // counts, and the letter is not forced on the racer.
    mf::TapCheck check = ScreenFinger::Tap(engine, button->gameObject());
    if (check.ok()) {
        ++taps_;
        ++raceTaps_;
        return;
    }
    ++blockedTaps_;
    // Only the first blocked tap of a race is logged here, though all are counted. A missing key
    // raises the same count, so it also keeps this warning quiet for the rest of the race.
    if (raceBlocked_++ == 0)
        mf::Log::Warning("autoplay: cannot tap the key " + letter + ": " + button->gameObject().Path() + " " +
                         check.Describe());
}

std::string AutoPlay::Summary(mf::Engine& engine) const {
    char text[256];
    const int lost = levelsFinished_ - won_;
    std::snprintf(text, sizeof text, "autoplay: %d %s played, %d won, %d lost; races %.2f to %.2f s, %.2f s on average",
                  levelsFinished_, levelsFinished_ == 1 ? "level" : "levels", won_, lost, fastest_, slowest_,
                  levelsFinished_ > 0 ? totalSeconds_ / static_cast<float>(levelsFinished_) : 0.0f);
    // The rest is appended to a string, as a long folder path could be cut off by the fixed
    // buffer.
    std::string line = text;
    mf::SceneObject* o = engine.scene().Find("GameManager");
    GameManager* gm = o ? o->GetComponent<GameManager>() : nullptr;
    if (gm) line += "; level number " + std::to_string(gm->level());
    line += "; save folder " + engine.application().persistentDataPath;
    return line;
}

void AutoPlay::EndWhenDone(mf::Engine& engine) {
    if (ended_ || levelLimit_ <= 0 || levelsFinished_ < levelLimit_ || racing_) return;
    mf::SceneObject* next = engine.scene().Find("Player");
    const bool nextShows = next && next->GetComponent<PlayerObj>();
    // After the last race the run goes on until the next racer shows, so that the steps between
    // levels are played too. If none comes, the wait ends after QUIT_WAIT_SECONDS of unscaled
    // time, which runs on even when game time is stopped.
    if (!nextShows && engine.time().unscaledTime - lastFinishAt_ < QUIT_WAIT_SECONDS) return;
    ended_ = true;
    output(Summary(engine));
    engine.RequestQuit();
}

void AutoPlay::OnFrameStart(mf::Engine& engine) {
    // This has to come before the racer lookup below: BeginRace would set racing_ for the next
    // level, and the end would then be put off until that level was over as well.
    EndWhenDone(engine);
    if (ended_) return;
    const bool screenUp = panels_.Play(engine);
    PlayerObj* racer = racer_.Get();
    // A racer marked for destruction gets no more taps, but the race is finished only once its
    // handle is empty. The next racer is looked for in a later frame.
    if (racing_ && (!racer || racer->IsDestroyPending())) {
        if (!racer) FinishRace(engine);
        return;
    }
    if (!racer) {
        mf::SceneObject* o = engine.scene().Find("Player");
        racer = o ? o->GetComponent<PlayerObj>() : nullptr;
        if (!racer || racer->IsDestroyPending()) return;
        BeginRace(engine, *racer);
    }
    // Copied every frame while the level manager exists, so FinishRace still has the last time
    // when the manager has gone with its level.
    if (LevelManager* lm = levelManager_.Get()) raceSeconds_ = lm->endTime;
    // Past the goal the race is run; a screen over the race is answered first.
    if (!racer->currentAlphabet || racer->raceRun() || screenUp) return;
    switch (policy_) {
        case Policy::Bot: PlayBot(engine, *racer); break;
        case Policy::Never: break;
        case Policy::Random: PlayRandom(engine, *racer); break;
    }
}

void AutoPlay::PlayRandom(mf::Engine& engine, PlayerObj& racer) {
    double now = engine.time().time;
    // The first call of a race only sets a time, so a race does not open with an immediate tap.
    if (randomTapAt_ < 0) randomTapAt_ = now + engine.random().Range(RANDOM_MIN_SECONDS, RANDOM_MAX_SECONDS);
    if (now < randomTapAt_) return;
    Tap(engine, racer, std::string(1, static_cast<char>('A' + engine.random().Range(0, 26))));
    randomTapAt_ = now + engine.random().Range(RANDOM_MIN_SECONDS, RANDOM_MAX_SECONDS);
}

// Built once: the favourites come first, then the other letters in alphabetical order, and both
// passes drop letters that water drag affects. PlayBot takes a remainder by the length, so at
// least one letter must be left.
const std::string& AutoPlay::WaterLetters() {
    static const std::string letters = [] {
        std::string out;
        for (const char* c = WATER_FAVOURITES; *c; ++c)
            if (!Marrowfen::Utility::IsAffectedWaterDrag(std::string(1, *c))) out += *c;
        for (char c = 'A'; c <= 'Z'; ++c)
            if (out.find(c) == std::string::npos && !Marrowfen::Utility::IsAffectedWaterDrag(std::string(1, c))) out += c;
        return out;
    }();
    return letters;
}

// The land order holds the whole alphabet, with the preferred letters first, so a bot that stays
// stuck gets to every letter before it starts over.
const std::string& AutoPlay::TryOrder(bool water) {
    static const std::string land = [] {
        std::string out = LAND_LETTERS;
        for (char c = 'A'; c <= 'Z'; ++c)
            if (out.find(c) == std::string::npos) out += c;
        return out;
    }();
    return water ? WaterLetters() : land;
}

void AutoPlay::PlayBot(mf::Engine& engine, PlayerObj& racer) {
    mf::Vector3 at = racer.transform().position();
    float speed = 0;
    if (auto* body = racer.GetComponent<mf::RigidBody>()) speed = std::max(0.0f, body->velocity().z);
    double now = engine.time().time;
    bool water = WantsWaterLetter(at.z, speed);
    // Entering or leaving a water zone changes the list, so the count of letters tried starts
    // again at that list's first choice.
    if (water != inWaterZone_) {
        inWaterZone_ = water;
        spare_ = 0;
    }
    // A wedged letter rocks: short lurches above the stuck speed, a second apart, would each
    // look like making way again; the way made on average over about a second does not.
    wayMade_ += (speed - wayMade_) * std::min(1.0f, engine.time().deltaTime / WAY_MADE_SECONDS);
    if (wayMade_ >= STUCK_SPEED) {
        slowSince_ = -1;
        if (movingSince_ < 0) movingSince_ = now;
        // A replacement letter that works is kept until the racer has moved for RECOVER_SECONDS
        // without a break, and only then does the bot return to its first choice.
        if (spare_ > 0 && now - movingSince_ >= RECOVER_SECONDS) spare_ = 0;
    } else {
        movingSince_ = -1;
        if (slowSince_ < 0) {
            slowSince_ = now;
        } else if (now - slowSince_ >= STUCK_SECONDS) {
            // Restarting the clock gives the next letter a full STUCK_SECONDS to prove itself
            // before another is tried.
            ++spare_;
            slowSince_ = now;
        }
    }
    const std::string& letters = TryOrder(water);
    // The remainder wraps round the list: with 26 letters, the 27th move to another letter picks
    // index 1.
    std::string want(1, letters[spare_ % letters.size()]);
    // A player of less than full skill takes a random letter for some of the bot's choices,
    // and keeps it until the bot's choice changes (the next stretch, or stuck again).
    if (style_.letterSkill < 1 && want != botWant_) {
        botWant_ = want;
        styledWant_ = engine.random().Value() < style_.letterSkill
                          ? want
                          : std::string(1, static_cast<char>('A' + engine.random().Range(0, 26)));
    }
    if (style_.letterSkill < 1) want = styledWant_;
    if (SameLetter(racer.currentAlphabet->name(), want)) {
        // Forgetting the pending letter makes a later change wait out a new reaction delay.
        pending_.clear();
        return;
    }
    // A changed choice restarts the delay, so a letter is tapped only if it is still wanted when
    // the time is up.
    if (pending_ != want) {
        pending_ = want;
        tapAt_ = now + (style_.reactionSeconds
                            ? style_.ReactionDelay(MIN_REACTION_SECONDS, MAX_REACTION_SECONDS, engine.random().Value())
                            : engine.random().Range(MIN_REACTION_SECONDS, MAX_REACTION_SECONDS));
        return;
    }
    if (now >= tapAt_) {
        Tap(engine, racer, want);
        // Cleared whether or not the tap landed: if the racer still has the wrong letter, the next
        // frame sets a new delay, and a blocked key is retried at that pace, not every frame.
        pending_.clear();
    }
}
