// The consent dialog's privacy-policy button opens the configured https page and nothing else,
// and the browser opener gets the address as one argument of a program, never through a shell.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/GdprDialog.hpp"
#include "app/PrivacyPolicySettings.hpp"
#include "platform/assets/FieldContext.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/UiModules.hpp"
#include "security/ChildRun.hpp"
#include "support/TempDir.hpp"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

// Must match the url in the shipped Settings/PrivacyPolicy.json: one test compares the two
// directly, and the windowed run expects the opener to receive exactly this text.
const std::string SHIPPED_URL = "https://marrowfen.example/privacy";

// A resources root that is the shipped one with the privacy page set to `url`.
void WriteAssets(const fs::path& root, const std::string& url) {
    // The copy comes first, since it overwrites existing files and would otherwise put the shipped
    // address back over the one written below.
    fs::copy(MARROWFEN_SOURCE_DIR "/assets", root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Dumping the address as a JSON string escapes quotes and control characters, so an odd
    // address reaches the dialog as a value instead of breaking the settings file.
    WriteFile(root / "Settings/PrivacyPolicy.json",
              R"({ "type": "PrivacyPolicySettings", "fields": { "url": )" + Json(url).dump() + " } }");
}

// Presses the policy button of a dialog made from `assets`; the addresses handed to the opener.
std::vector<std::string> PressPolicyButton(const fs::path& assets, LogCapture& log) {
    // Declared before the engine, so it is destroyed after it: the opener lambda keeps a reference
    // to this list.
    std::vector<std::string> opened;
    Engine engine(1);
    engine.AddModule<Resources>(assets.string());
    AddUiModules(engine);
    engine.application().urlOpener = [&opened](const std::string& url) { opened.push_back(url); };
    SceneObject* root = Instantiate(engine, "Prefabs/GdprDialog");
    // A missing prefab, child or component ends in a null button, which fails the expectation
    // below and skips the press instead of crashing.
    Transform* t = root ? root->transform().Find("Panel/PrivacyPolicyButton") : nullptr;
    Button* button = t ? t->gameObject().GetComponent<Button>() : nullptr;
    EXPECT_NE(button, nullptr);
    // The caller shares one log between all cases. Clearing it just before the press drops lines
    // from earlier cases and from building the dialog, so a refusal line can only come from this
    // press.
    log.Clear();
    if (button) button->Press();
    engine.scene().Clear();
    return opened;
}

TEST(PrivacyPolicyTest, OnlyAPlainHttpsAddressIsOpenedAndAnyOtherIsRefusedWithALine) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The first three are accepted: plain, with port, query and fragment, and percent-encoded. The
    // rest are refused, including an upper-case scheme. The case with an embedded NUL passes an
    // explicit length, because building the string from a bare literal would stop at the NUL and
    // leave the valid shipped address.
    const std::vector<Case> cases{
        {SHIPPED_URL, true},
        {"https://marrowfen.example:8443/privacy?lang=ja&v=2#top", true},
        {"https://marrowfen.example/%E3%83%97%E3%83%A9%E3%82%A4%E3%83%90%E3%82%B7%E3%83%BC", true},
        {"http://marrowfen.example/privacy", false},
        {"HTTPS://marrowfen.example/privacy", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"marrowfen.example/privacy", false},
        {"https://", false},
        {"https://user@evil.example/", false},
        {"https://-n.example/", false},
        {"https://marrowfen.example/a b", false},
        {" https://marrowfen.example/privacy", false},
        {"https://marrowfen.example/\"; touch pwned; \"", false},
        {"https://marrowfen.example/'$(touch pwned)'", false},
        {"https://marrowfen.example/`id`", false},
        {"https://marrowfen.example/a\\b", false},
        {"https://marrowfen.example/<script>", false},
        {"https://marrowfen.example/privacy\nhttps://evil.example/", false},
        {"https://marrowfen.example/privacy\t", false},
        {std::string("https://marrowfen.example/privacy\0evil", 39), false},
        {"https://marrowfen.example/privacy\x7f", false},
        {"https://marrowfen.example/\u202eyvacirp", false},
        {"https://marrowfen.example/" + std::string(3000, 'a'), false},
    };
    TempDir tmp;
    LogCapture log;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each case has its own root (assets0, assets1 and so on), so no settings file carries
        // over to the next.
        fs::path assets = tmp / ("assets" + std::to_string(i));
        WriteAssets(assets, c.url);
        std::vector<std::string> opened = PressPolicyButton(assets, log);
        if (c.opens) {
            // Comparing the whole list checks both that there was exactly one call and that the
            // address arrived unchanged.
            EXPECT_EQ(opened, std::vector<std::string>{c.url}) << i;
            EXPECT_FALSE(log.ContainsSubstring("is not a plain https address")) << i;
        } else {
            EXPECT_TRUE(opened.empty()) << i << ": " << c.url;
            EXPECT_TRUE(log.Contains(LogLevel::Error, "GdprDialog: the privacy-policy address in Settings/PrivacyPolicy "
                                                      "is not a plain https address; nothing is opened"))
                << i;
        }
        // Required in both branches: it shows that the button's handler ran, so an empty list
        // means a refusal and not a press that never happened.
        EXPECT_TRUE(log.Contains(LogLevel::Info, "OnClickGdprPrivacyPolicy")) << i;
    }
}

TEST(PrivacyPolicyTest, TheShippedAddressIsAccepted) {
    Resources resources(MARROWFEN_SOURCE_DIR "/assets");
    auto policy = resources.LoadSettings<PrivacyPolicySettings>(GdprDialog::PRIVACY_SETTINGS);
    // Stops the test here on null, because the next lines dereference the pointer.
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->url, SHIPPED_URL);
    EXPECT_TRUE(policy->IsValid());
}

// A stand-in browser opener first on PATH: every call writes its arguments, one file each, into
// a folder of its own under `calls`.
class FakeOpener {
public:
    explicit FakeOpener(const TempDir& tmp) : bin(tmp / "bin"), calls(tmp / "calls") {
        fs::create_directories(bin);
        fs::create_directories(calls);
        // The shell's process id ($$) names the call's folder, and the arguments become files 1, 2
        // and so on. printf '%s' adds no newline, so the bytes can be compared exactly. "done" is
        // written last, so a folder that has it holds all its arguments.
        WriteFile(bin / "xdg-open",
                  "#!/bin/sh\n"
                  "d=\"$MF_OPENER_CALLS/$$\"\nmkdir \"$d\"\nn=0\n"
                  "for a in \"$@\"; do n=$((n+1)); printf '%s' \"$a\" > \"$d/$n\"; done\n"
                  ": > \"$d/done\"\n");
        // The script needs its execute bit to be started as a program.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        // Its own folder goes first so that the lookup finds this script before an installed
        // xdg-open. The rest of PATH stays because the script itself needs mkdir.
        path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    }
    // The arguments of every call. The opener is started without waiting for it, so this
    // waits a little for `expected` calls to have finished.
    std::vector<std::vector<std::string>> Calls(size_t expected = 0) const {
        // Waits at most 500 x 10 ms, about 5 seconds, then returns whatever is there. With
        // `expected` at 0 it does not wait at all.
        for (int i = 0; i < 500 && Finished() < expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::vector<std::string>> out;
        // Directory order is unspecified, so several calls may come back in a different order from
        // the one they were made in.
        for (const auto& call : fs::directory_iterator(calls)) {
            std::vector<std::string> args;
            // Counts up until a number is missing. An empty argument still has its file, so it
            // does not end the list early.
            for (int n = 1; fs::exists(call.path() / std::to_string(n)); ++n)
                args.push_back(ReadFile(call.path() / std::to_string(n)));
            out.push_back(args);
        }
        return out;
    }

    size_t Finished() const {
        size_t n = 0;
        for (const auto& call : fs::directory_iterator(calls)) n += fs::exists(call.path() / "done");
        return n;
    }

    fs::path bin, calls;
    std::string path;
};

TEST(PrivacyPolicyTest, TheBrowserOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    TempDir tmp;
    FakeOpener opener(tmp);
    fs::path cwd = tmp / "cwd";
    fs::create_directories(cwd);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::path oldCwd = fs::current_path();
    setenv("PATH", opener.path.c_str(), 1);
    setenv("MF_OPENER_CALLS", opener.calls.c_str(), 1);
    // Relative file names in the address would be created in the working directory, so it is moved
    // to an empty folder that can be checked afterwards.
    fs::current_path(cwd);
    // Shell words that would make files if anything along the way were a shell.
    const std::string url = "https://x.example/a b'\"$(touch pwned1)`touch pwned2`;touch pwned3|cat";
    // Calls SDL directly, without the dialog's address check, which would refuse this text before
    // it reached an opener.
    int rc = SDL_OpenURL(url.c_str());
    // The directory and variables are put back before the expectations. The started opener keeps
    // the copies it inherited.
    fs::current_path(oldCwd);
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("MF_OPENER_CALLS");

    EXPECT_EQ(rc, 0) << SDL_GetError();
    // One call with one argument, byte for byte. This also waits for the opener to finish before
    // the folder is checked below.
    EXPECT_EQ(opener.Calls(1), (std::vector<std::vector<std::string>>{{url}}));
    EXPECT_TRUE(fs::is_empty(cwd));
}

class PrivacyPolicyClientTest : public ::testing::Test {
protected:
    // The game in a hidden window on the virtual clock, with the consent dialog up and its
    // policy button clicked: what the opener was asked.
    std::vector<std::vector<std::string>> ClickPolicy(size_t expectedCalls, const std::vector<std::string>& extra) {
        // The click comes at frame 120 of a 150-frame run, which leaves 30 frames for it to take
        // effect.
        WriteFile(tmp / "input.txt", "120 click GameManager/Core/Canvas/GdprDialog/Panel/PrivacyPolicyButton\n");
        ChildRun run(tmp / "out");
        run.environment["PATH"] = opener.path;
        run.environment["MF_OPENER_CALLS"] = opener.calls.string();
        std::vector<std::string> args{"--headless", "--screen", "540x960", "--seed", "2", "--ad-consent", "applies", "--frames", "150",
                                      "--data-dir", (tmp / "data").string(), "--input", (tmp / "input.txt").string(),
                                      "--log-file", (tmp / "run.log").string(), "--screenshot",
                                      (tmp / "shot.png").string(), "--screenshot-frame", "150"};
        args.insert(args.end(), extra.begin(), extra.end());
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        EXPECT_EQ(run.Run(args), 0) << run.Stderr();
        // `log` is empty until this point, so tests must call ClickPolicy before searching it.
        log = ReadFile(tmp / "run.log");
        return opener.Calls(expectedCalls);
    }

    TempDir tmp;
    // Must stay below `tmp`: members are initialised in declaration order, and the opener creates
    // its folders inside that directory.
    FakeOpener opener{tmp};
    std::string log;
};

TEST_F(PrivacyPolicyClientTest, TheWindowedGameOpensTheConfiguredPage) {
    EXPECT_EQ(ClickPolicy(1, {}), (std::vector<std::vector<std::string>>{{SHIPPED_URL}}));
    EXPECT_NE(log.find("OnClickGdprPrivacyPolicy"), std::string::npos);
}

TEST_F(PrivacyPolicyClientTest, TheWindowedGameOpensNothingForABadAddress) {
    // Besides the http scheme, the quotes and spaces would become extra arguments if the address
    // were ever split into words.
    WriteAssets(tmp / "assets", "http://marrowfen.example/privacy\" --new-window \"file:///etc/passwd");
    EXPECT_TRUE(ClickPolicy(0, {"--assets", (tmp / "assets").string()}).empty());
    EXPECT_NE(log.find("OnClickGdprPrivacyPolicy"), std::string::npos);
    EXPECT_NE(log.find("is not a plain https address; nothing is opened"), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenURL"), std::string::npos);
}

}  // namespace
}  // namespace mf::test
