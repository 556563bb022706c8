// A power cut at any moment of a saving game must leave every file the game replaces with its
// last saved record or the one before it, and a game that starts from what is left.
//
// The game runs once with the file-call recorder preloaded, which writes down every call that
// changes the data folder. The calls are then replayed on a model of a journalled file system,
// and at every point between two calls every disk state a cut there may leave is built:
//   - data written to a file and not yet fsynced may be lost, in part or whole, or torn in the
//     middle of a write (a new file may keep none of it);
//   - creations, renames and removals in the folder reach the disk in the order they were made,
//     and those after the last fsync of the folder may not have happened (any number of the
//     latest of them may be missing).
// A save has ended when the call that writes it has returned (its last call on the folder in
// its thread); in each state a replaced file must hold the record of the last save that ended,
// the one before it, or one whose save had begun, byte for byte. The game then starts from each
// distinct state and must neither find a damaged file nor leave a temporary one behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

// Every file the game replaces as a whole.
const std::vector<std::string> REPLACED = {"saveData.json", "prefs.json", "notifications.json",
                                           "orbel_firebase_manager_cache.json", "remote_config_sdk.json"};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the game headless with the bot playing; the status it exited with.
int RunGame(const fs::path& dataDir, const fs::path& logFile, const std::string& length, const std::string& env = "") {
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    std::ostringstream cmd;
    // The recorder comes before the sanitizers' runtime when the game is built with them. The bot
    // only races (--autoplay-rewards never): its reward ads would stop the game's time mid-run.
    cmd << "ASAN_OPTIONS=" << Quote(asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0")
        << " SDL_AUDIODRIVER=dummy " << env << " " << Quote(MARROWFEN_EXE) << " --headless --seed 11 --autoplay --autoplay-rewards never "
        << length << " --data-dir " << Quote(dataDir.string()) << " --log-file " << Quote(logFile.string())
        << " >/dev/null 2>&1";
    int status = std::system(cmd.str().c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One recorded call (see FileCallRecorder.c for the lines).
struct Call {
    long thread = 0;
    char kind = 0;
    int fd = -1;
    int flags = 0;
    long long number = 0;  // offset of a write, length of a truncation
    std::string name, to, bytes;
};

std::string FromHex(const std::string& hex) {
    std::string out(hex.size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

std::vector<Call> ReadCalls(const fs::path& file) {
    std::vector<Call> calls;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Call c;
        words >> c.thread >> c.kind;
        switch (c.kind) {
            case 'O': words >> c.fd >> c.flags >> c.name; break;
            case 'W': {
                std::string hex;
                words >> c.fd >> c.number >> hex;
                c.bytes = FromHex(hex);
                break;
            }
            case 'T': words >> c.fd >> c.number; break;
            case 'S':
            case 'C': words >> c.fd; break;
            case 'R': words >> c.name >> c.to; break;
            case 'U': words >> c.name; break;
            default: ADD_FAILURE() << "unknown recorded call: " << line; continue;
        }
        calls.push_back(std::move(c));
    }
    return calls;
}

// The folder's files at one moment, by name; only files that exist are in it.
using Disk = std::map<std::string, std::string>;

// The disk under the calls: what each file holds now and what is sure to be on the disk.
class JournalledDisk {
public:
    explicit JournalledDisk(const Disk& start) {
        for (const auto& [name, content] : start) {
            inodes_.push_back({content, content, {}});
            durableDir_[name] = currentDir_[name] = static_cast<int>(inodes_.size()) - 1;
        }
    }

    void Apply(const Call& c) {
        switch (c.kind) {
            case 'O': {
                if (c.name == ".") {
                    dirFds_.insert(c.fd);
                    return;
                }
                auto it = currentDir_.find(c.name);
                int inode = -1;
                if (it == currentDir_.end()) {
                    if (!(c.flags & O_CREAT)) return;
                    inodes_.push_back({"", "", {}});
                    inode = static_cast<int>(inodes_.size()) - 1;
                    Meta({Op::Create, c.name, "", inode});
                } else {
                    inode = it->second;
                }
                fdInodes_[c.fd] = inode;
                if (c.flags & O_TRUNC) Data(inode, {true, 0, ""});
                return;
            }
            case 'W':
                if (auto it = fdInodes_.find(c.fd); it != fdInodes_.end()) Data(it->second, {false, c.number, c.bytes});
                return;
            case 'T':
                if (auto it = fdInodes_.find(c.fd); it != fdInodes_.end()) Data(it->second, {true, c.number, ""});
                return;
            case 'S':
                if (dirFds_.count(c.fd)) {
                    durableDir_ = currentDir_;
                    pendingMeta_.clear();
                } else if (auto it = fdInodes_.find(c.fd); it != fdInodes_.end()) {
                    Inode& n = inodes_[it->second];
                    n.durable = n.current;
                    n.pending.clear();
                }
                return;
            case 'C':
                dirFds_.erase(c.fd);
                fdInodes_.erase(c.fd);
                return;
            case 'R':
                if (c.name == "-" || c.to == "-") return;  // a move across folders: not made by the game
                if (currentDir_.count(c.name)) Meta({Op::Rename, c.name, c.to, -1});
                return;
            case 'U':
                if (currentDir_.count(c.name)) Meta({Op::Unlink, c.name, "", -1});
                return;
        }
    }

    // What `name` holds now, as the game sees it.
    std::optional<std::string> Current(const std::string& name) const {
        auto it = currentDir_.find(name);
        return it == currentDir_.end() ? std::nullopt : std::optional<std::string>(inodes_[it->second].current);
    }

    // Every disk a cut now may leave, as far as the files in `names` and the temporary files go.
    std::vector<Disk> CutStates(const std::vector<std::string>& names) const {
        std::vector<Disk> out;
        std::map<std::string, int> dir = durableDir_;
        for (size_t applied = 0;; ++applied) {
            AddStates(dir, names, out);
            if (applied == pendingMeta_.size()) break;
            ApplyMeta(dir, pendingMeta_[applied]);
        }
        return out;
    }

private:
    struct DataOp {
        bool truncate;
        long long at;  // write offset or new length
        std::string bytes;
    };
    struct Inode {
        std::string durable, current;
        std::vector<DataOp> pending;  // since the last fsync
    };
    struct Op {
        enum Kind { Create, Rename, Unlink } kind;
        std::string name, to;
        int inode;
    };

    static void ApplyData(std::string& content, const DataOp& op, size_t limit = std::string::npos) {
        if (op.truncate) {
            content.resize(static_cast<size_t>(op.at));
            return;
        }
        std::string bytes = op.bytes.substr(0, limit);
        size_t at = static_cast<size_t>(op.at);
        if (content.size() < at + bytes.size()) content.resize(at + bytes.size());
        content.replace(at, bytes.size(), bytes);
    }
    void Data(int inode, DataOp op) {
        ApplyData(inodes_[inode].current, op);
        inodes_[inode].pending.push_back(std::move(op));
    }
    static void ApplyMeta(std::map<std::string, int>& dir, const Op& op) {
        switch (op.kind) {
            case Op::Create: dir.emplace(op.name, op.inode); break;
            case Op::Rename:
                if (auto it = dir.find(op.name); it != dir.end()) {
                    int inode = it->second;
                    dir.erase(it);
                    dir[op.to] = inode;
                }
                break;
            case Op::Unlink: dir.erase(op.name); break;
        }
    }
    void Meta(Op op) {
        ApplyMeta(currentDir_, op);
        pendingMeta_.push_back(std::move(op));
    }

    // The contents an inode may have after a cut: its unsynced writes kept up to any one of
    // them, the next one torn in half.
    std::vector<std::string> Contents(int inode) const {
        const Inode& n = inodes_[inode];
        std::vector<std::string> out;
        std::string content = n.durable;
        out.push_back(content);
        for (const DataOp& op : n.pending) {
            if (!op.truncate && op.bytes.size() > 1) {
                std::string torn = content;
                ApplyData(torn, op, op.bytes.size() / 2);
                out.push_back(torn);
            }
            ApplyData(content, op);
            out.push_back(content);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    void AddStates(const std::map<std::string, int>& dir, const std::vector<std::string>& names,
                   std::vector<Disk>& out) const {
        std::vector<Disk> states{Disk{}};
        for (const auto& [name, inode] : dir) {
            bool replaced = std::find(names.begin(), names.end(), name) != names.end();
            bool temporary = name.size() > 1 && name[0] == '.' && name.find(".tmp") != std::string::npos;
            if (!replaced && !temporary) continue;
            std::vector<std::string> contents = replaced ? Contents(inode) : std::vector<std::string>{""};
            std::vector<Disk> next;
            for (const Disk& d : states)
                for (const std::string& content : contents) {
                    Disk copy = d;
                    copy[name] = content;
                    next.push_back(std::move(copy));
                }
            states = std::move(next);
        }
        out.insert(out.end(), states.begin(), states.end());
    }

    std::vector<Inode> inodes_;
    std::map<std::string, int> durableDir_, currentDir_;
    std::vector<Op> pendingMeta_;
    std::map<int, int> fdInodes_;
    std::set<int> dirFds_;
};

// The records a file held over the run: its content before, then each content a rename put in
// place (or its removal), with the index of that call and of the last call of that save.
struct Record {
    std::optional<std::string> content;
    size_t begun = 0, ended = 0;
};

std::map<std::string, std::vector<Record>> RecordsOf(const std::vector<Call>& calls, const Disk& start) {
    std::map<std::string, std::vector<Record>> records;
    for (const auto& name : REPLACED) {
        auto it = start.find(name);
        records[name].push_back({it == start.end() ? std::nullopt : std::optional<std::string>(it->second), 0, 0});
    }
    JournalledDisk disk(start);
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call& c = calls[i];
        std::optional<std::string> renamed = c.kind == 'R' ? disk.Current(c.name) : std::nullopt;
        disk.Apply(c);
        const std::string& target = c.kind == 'R' ? c.to : c.name;
        if ((c.kind != 'R' && c.kind != 'U') || !records.count(target)) continue;
        // The save goes on in its thread with the folder's fsync; it ends with the last of those.
        size_t ended = i;
        std::set<int> dirFds;
        for (size_t j = i + 1; j < calls.size(); ++j) {
            const Call& n = calls[j];
            if (n.thread != c.thread) continue;
            bool folderCall = (n.kind == 'O' && n.name == ".") || ((n.kind == 'S' || n.kind == 'C') && dirFds.count(n.fd));
            if (!folderCall) break;
            if (n.kind == 'O') dirFds.insert(n.fd);
            ended = j;
        }
        records[target].push_back({c.kind == 'R' ? renamed : std::nullopt, i, ended});
    }
    return records;
}

std::string Show(const std::optional<std::string>& content) {
    if (!content) return "(no file)";
    std::string s = content->substr(0, 60);
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 0x20) ch = '?';
    // Records of one file often differ only past their beginning: a check value tells them apart.
    uint32_t hash = 2166136261u;
    for (unsigned char ch : *content) hash = (hash ^ ch) * 16777619u;
    char check[16];
    std::snprintf(check, sizeof check, "%08x", hash);
    return std::to_string(content->size()) + " bytes #" + check + " \"" + s + (content->size() > 60 ? "...\"" : "\"");
}

// Why the cut after `callsDone` calls may not leave `disk`, or nothing when it may.
std::optional<std::string> WorseThanThePreviousRecord(const Disk& disk, size_t callsDone,
                                                      const std::map<std::string, std::vector<Record>>& records) {
    for (const auto& [name, list] : records) {
        size_t ended = 0;  // saves of this file that had ended
        for (size_t v = 1; v < list.size(); ++v) ended += list[v].ended < callsDone;
        auto it = disk.find(name);
        std::optional<std::string> found = it == disk.end() ? std::nullopt : std::optional<std::string>(it->second);
        bool fine = false;
        for (size_t v = ended > 0 ? ended - 1 : 0; v < list.size() && !fine; ++v)
            fine = (v == 0 || list[v].begun < callsDone) && list[v].content == found;
        if (!fine)
            return name + " holds " + Show(found) + "; the last ended save wrote " + Show(list[ended].content) +
                   ", the one before " + Show(list[ended > 0 ? ended - 1 : 0].content);
    }
    return std::nullopt;
}

Disk ReadFolder(const fs::path& folder) {
    Disk disk;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) disk[entry.path().filename().string()] = mf::test::ReadFile(entry.path());
    return disk;
}

// Starts the game on `disk`; what went wrong, or nothing.
std::optional<std::string> StartFrom(const Disk& disk, const fs::path& folder) {
    fs::create_directories(folder / "data");
    for (const auto& [name, content] : disk) mf::test::WriteFile(folder / "data" / name, content);
    const fs::path log = folder / "log.txt";
    if (int status = RunGame(folder / "data", log, "--frames 30"); status != 0)
        return "the game exited " + std::to_string(status);
    std::string text = mf::test::ReadFile(log);
    for (const char* bad : {"damaged", "kept as", "cannot read", "not a JSON object", "is left as it is"})
        if (text.find(bad) != std::string::npos) return std::string("the log says \"") + bad + "\":\n" + text;
    for (const auto& entry : fs::directory_iterator(folder / "data")) {
        std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos || name.find(".damaged") != std::string::npos)
            return name + " is in the folder after the start";
    }
    if (auto it = disk.find("saveData.json"); it != disk.end()) {
        int before = nlohmann::json::parse(it->second).value("levelIndex", 0);
        int after = nlohmann::json::parse(mf::test::ReadFile(folder / "data" / "saveData.json")).value("levelIndex", 0);
        if (after != before) return "the game started on level " + std::to_string(after) + ", not " + std::to_string(before);
    }
    return std::nullopt;
}

TEST(PowerCutTest, EveryCutLeavesTheLastOrThePreviousRecordAndTheGameStartsFromIt) {
    mf::test::TempDir dir;
    const fs::path data = dir / "data";
    // A player who has played before: every replaced file is there when the recorded run starts.
    const fs::path firstScript = dir / "first-input.txt";
    mf::test::WriteFile(firstScript,
                        "300 tap 180 320\n301 tap 900 320\n302 tap 900 1600\n303 tap 180 1600\n"
                        "320 click GameManager/Core/Canvas/DebugMenu/Visible/SoundToggle\n"
                        "330 click GameManager/Core/Canvas/DebugMenu/Visible/SoundToggle\n"
                        "340 click GameManager/Core/Canvas/DebugMenu/Visible/CloseButton\n");
    ASSERT_EQ(RunGame(data, dir / "first.txt", "--seconds 40 --input " + Quote(firstScript.string())), 0);
    // The player comes back a day later: the remote values cached then are too old to answer
    // from, so the recorded run fetches and rewrites them too (the cache age runs on the wall
    // clock, and the two runs are only a moment apart).
    {
        const fs::path state = data / "remote_config_sdk.json";
        nlohmann::json doc = nlohmann::json::parse(mf::test::ReadFile(state));
        for (const char* snapshot : {"fetched", "active"})
            if (doc.contains(snapshot)) doc[snapshot]["time"] = doc[snapshot]["time"].get<double>() - 86400;
        mf::test::WriteFile(state, doc.dump(2));
    }
    const Disk start = ReadFolder(data);
    for (const auto& name : REPLACED) ASSERT_TRUE(start.count(name)) << name << " was not written by the first run";

    // The bot races on; the player opens the debug menu with its tap code now and then and
    // switches the sound off and on, which rewrites the preferences.
    const fs::path script = dir / "input.txt";
    std::string lines;
    for (int at : {300, 2400, 4500}) {
        int t = at;
        for (const char* tap : {"180 320", "900 320", "900 1600", "180 1600"})
            lines += std::to_string(t++) + " tap " + tap + "\n";
        for (int i = 0; i < 2; ++i)
            lines += std::to_string(t += 10) + " click GameManager/Core/Canvas/DebugMenu/Visible/SoundToggle\n";
        lines += std::to_string(t + 10) + " click GameManager/Core/Canvas/DebugMenu/Visible/CloseButton\n";
    }
    mf::test::WriteFile(script, lines);

    const fs::path calls = dir / "calls.txt";
    ASSERT_EQ(RunGame(data, dir / "second.txt", "--seconds 200 --input " + Quote(script.string()),
                      "LD_PRELOAD=" + Quote(MARROWFEN_FILE_RECORDER) + " MF_RECORD_DIR=" + Quote(data.string()) +
                          " MF_RECORD_LOG=" + Quote(calls.string()) + " MF_RECORD_SKIP=analytics.db"),
              0);
    const std::vector<Call> recorded = ReadCalls(calls);
    const auto records = RecordsOf(recorded, start);
    // Each file is replaced in the run; the save and the preferences more than once, so that a
    // save lost after a later one has ended would show.
    for (const auto& [name, list] : records) {
        bool often = name == "saveData.json" || name == "prefs.json";
        EXPECT_GE(list.size(), often ? 4u : 2u) << name << " was not saved often enough";
        RecordProperty(name, static_cast<int>(list.size()) - 1);
    }

    JournalledDisk disk(start);
    std::map<std::string, Disk> distinct;  // each state once, by its contents
    size_t states = 0, failures = 0;
    for (size_t done = 0; done <= recorded.size(); ++done) {
        for (const Disk& state : disk.CutStates(REPLACED)) {
            ++states;
            if (auto why = WorseThanThePreviousRecord(state, done, records)) {
                if (++failures <= 5) ADD_FAILURE() << "a cut after call " << done << " of " << recorded.size() << ": " << *why;
                continue;
            }
            std::string key;
            for (const auto& [name, content] : state) key += name + '\0' + content + '\0';
            distinct.emplace(std::move(key), state);
        }
        if (done < recorded.size()) disk.Apply(recorded[done]);
    }
    EXPECT_EQ(failures, 0u) << "of " << states << " cut states";
    RecordProperty("calls", static_cast<int>(recorded.size()));
    RecordProperty("cut_states", static_cast<int>(states));
    RecordProperty("distinct_states", static_cast<int>(distinct.size()));

    // The game starts from each distinct state, a few at a time.
    std::vector<const Disk*> todo;
    for (const auto& [key, state] : distinct) todo.push_back(&state);
    std::vector<std::optional<std::string>> outcome(todo.size());
    std::vector<std::thread> workers;
    const size_t WORKERS = 4;
    for (size_t w = 0; w < WORKERS; ++w)
        workers.emplace_back([&, w] {
            for (size_t i = w; i < todo.size(); i += WORKERS)
                outcome[i] = StartFrom(*todo[i], dir / ("start" + std::to_string(i)));
        });
    for (auto& t : workers) t.join();
    size_t bad = 0;
    for (size_t i = 0; i < todo.size(); ++i)
        if (outcome[i] && ++bad <= 3) ADD_FAILURE() << "state " << i << ": " << *outcome[i];
    EXPECT_EQ(bad, 0u) << "of " << todo.size() << " distinct states";
}

}  // namespace
