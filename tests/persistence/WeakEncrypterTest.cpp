/*
 * Checks the bytes WeakEncrypter produces and the errors it gives back. With a key, Encrypt XORs
 * the text with the key, repeated as needed, and puts a four-byte check value of the result in
 * front, which Decrypt compares. Without a key the bytes are the plain text and a warning is
 * logged. Save and Load put files around this, and JSON too when given a record, so a load can
 * fail at the file, at the check value or at the JSON. Both return an error or nothing, so
 * ASSERT_FALSE on them means success.
 */
#include "persistence/WeakEncrypter.hpp"

#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

using Bytes = WeakEncrypter::Bytes;

struct Pair {
    int32_t a = 0;
    std::string b;
    template <class V>
    void Fields(V& v) {
        v("a", a);
        v("b", b);
    }
};

TEST(WeakEncrypterTest, KeyedRoundTripForAnyTextAndKey) {
    struct Case {
        std::string text, key;
    };
    // Covers a key longer than the text, characters and keys of several bytes, a zero byte and an
    // empty text. The length 10 is needed for the zero byte: without it the string would end after
    // "nul".
    const Case cases[] = {
        {"{\"levelIndex\":7}", "k"},
        {"short", "a key much longer than the text it enciphers"},
        {"日本語と中文の文字🚀 mixed", "鍵🔑"},
        {std::string("nul\0inside", 10), "\xff"},
        {"", "key"},
    };
    mf::LogCapture log;
    for (const auto& c : cases) {
        auto bytes = WeakEncrypter::Encrypt(c.text, c.key);
        ASSERT_TRUE(bytes);
        // XOR keeps the length, so only the check value adds to it. Sizes are in bytes, and 日
        // counts as three.
        EXPECT_EQ(bytes->size(), c.text.size() + 4);
        auto back = WeakEncrypter::Decrypt(*bytes, c.key);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.text);
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST(WeakEncrypterTest, KeyedFormatIsCheckValueThenXoredBytes) {
    // 'a' ^ 'k' = 0x0A and 'b' ^ 'k' = 0x09; check = 0x0A * multiplier + 0x09, high byte first.
    auto bytes = WeakEncrypter::Encrypt("ab", std::string("k"));
    ASSERT_TRUE(bytes);
    // The running value is kept to 32 bits; higher bits fall away.
    const uint32_t check = 0x0Au * WeakEncrypter::HASH_MULTIPLIER + 0x09u;
    EXPECT_EQ(*bytes, (Bytes{static_cast<uint8_t>(check >> 24), static_cast<uint8_t>(check >> 16),
                             static_cast<uint8_t>(check >> 8), static_cast<uint8_t>(check), 0x0A, 0x09}));
    // The empty text is the check value of nothing: four zero bytes, which decipher to "".
    EXPECT_EQ(*WeakEncrypter::Encrypt("", std::string("k")), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(WeakEncrypter::Decrypt(Bytes{0, 0, 0, 0}, std::string("k")), "");
    // The check value does not involve the key: a wrong key passes it and garbles the text.
    auto wrong = WeakEncrypter::Decrypt(*bytes, std::string("x"));
    ASSERT_TRUE(wrong);
    // With 'x', 0x0A ^ 0x78 = 0x72 and 0x09 ^ 0x78 = 0x71, so the text comes out as "rq".
    EXPECT_NE(*wrong, "ab");
}

TEST(WeakEncrypterTest, TooShortDataNeverDecipher) {
    // Fewer than four bytes cannot hold a check value. The same limit applies without a key,
    // although plain text carries none.
    for (const auto& key : {WeakEncrypter::Key{}, WeakEncrypter::Key{"k"}})
        for (size_t n = 0; n < 4; ++n) EXPECT_FALSE(WeakEncrypter::Decrypt(Bytes(n, 0), key)) << n;
}

TEST(WeakEncrypterTest, ChangingAnyEncipheredByteFailsTheLoad) {
    mf::test::TempDir dir;
    const std::string path = (dir / "f.bin").string();
    const std::string key = "secret-ish";
    ASSERT_FALSE(WeakEncrypter::Save(std::string("{\"a\":1,\"b\":\"ゲーム\"}"), key, path));
    const std::string good = mf::test::ReadFile(path);
    for (size_t i = 0; i < good.size(); ++i) {
        // Starts from the good bytes each time, so exactly one byte differs, first in the check
        // value and then in the enciphered text.
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x20);
        mf::test::WriteFile(path, bad);
        // Filled beforehand to show that a failed Load empties it instead of leaving an old value.
        std::optional<std::string> text = "stale";
        auto err = WeakEncrypter::Load(key, path, text);
        ASSERT_TRUE(err) << "byte " << i;
        EXPECT_EQ(err->ToString(), "Exception hash value not match.");
        EXPECT_FALSE(text);
    }
    // Cut short, too.
    mf::test::WriteFile(path, good.substr(0, good.size() - 1));
    std::optional<std::string> text;
    // The check value in front is still the old one, but the bytes it was worked out from are one
    // fewer.
    EXPECT_EQ(WeakEncrypter::Load(key, path, text)->message, "hash value not match.");
}

TEST(WeakEncrypterTest, WithoutKeyTheFileIsThePlainText) {
    mf::test::TempDir dir;
    const std::string path = (dir / "plain.json").string();
    const std::string text = "{\"名前\":\"オルベル\"}";
    mf::LogCapture log;
    ASSERT_FALSE(WeakEncrypter::Save(text, std::nullopt, path));
    EXPECT_EQ(log.Entries(),
              (std::vector<mf::LogEntry>{{mf::LogLevel::Warning, "WeakEncrypter.Encrypt() : no key. return plain text."}}));
    EXPECT_EQ(mf::test::ReadFile(path), text);
    std::optional<std::string> back;
    ASSERT_FALSE(WeakEncrypter::Load(std::nullopt, path, back));
    EXPECT_EQ(back, text);

    // An empty text writes an empty file, which is too short to load.
    ASSERT_FALSE(WeakEncrypter::Save(std::string(), std::nullopt, path));
    EXPECT_EQ(mf::test::ReadFile(path), "");
    // An empty text is thus lost without a key, while with one it is saved as four zero bytes and
    // loads.
    EXPECT_EQ(WeakEncrypter::Load(std::nullopt, path, back)->message, "hash value not match.");
}

TEST(WeakEncrypterTest, EmptyKeyIsNotAKey) {
    mf::test::TempDir dir;
    const std::string path = (dir / "f.bin").string();
    mf::test::WriteFile(path, "old content");
    // An empty string is not the same as no key: nullopt asks for plain text, but an empty key is
    // an error, found before the file is touched.
    auto err = WeakEncrypter::Save(std::string("new"), std::string(), path);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->typeName, "ArgumentException");
    EXPECT_EQ(mf::test::ReadFile(path), "old content");  // nothing written

    // Puts down a file that is good under "k", so that the failure below comes from the empty key
    // and not from the data.
    ASSERT_FALSE(WeakEncrypter::Save(std::string("new"), std::string("k"), path));
    mf::LogCapture log;
    std::optional<std::string> text;
    // The returned error is the same as for damaged data; only the log entry tells the two apart.
    EXPECT_EQ(WeakEncrypter::Load(std::string(), path, text)->message, "hash value not match.");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, mf::LogLevel::Exception);
}

TEST(WeakEncrypterTest, ReadFailuresComeBackUnchanged) {
    mf::test::TempDir dir;
    const std::string path = (dir / "missing.json").string();
    std::optional<std::string> text;
    auto err = WeakEncrypter::Load(std::nullopt, path, text);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->ToString(), "FileNotFoundException Could not find file '" + path + "'.");
    // Save does not create missing folders.
    EXPECT_EQ(WeakEncrypter::Save(std::string("x"), std::string("k"), (dir / "no/such/f").string())->typeName,
              "DirectoryNotFoundException");
}

TEST(WeakEncrypterTest, RecordsRoundTripAndBadTextIsAFailure) {
    mf::test::TempDir dir;
    const std::string path = (dir / "pair.bin").string();
    const WeakEncrypter::Key key = "k2";
    ASSERT_FALSE(WeakEncrypter::Save(Pair{-5, "ペア"}, key, path));
    std::optional<Pair> back;
    ASSERT_FALSE(WeakEncrypter::Load(key, path, back));
    EXPECT_EQ(back->a, -5);
    EXPECT_EQ(back->b, "ペア");

    // A wrong key passes the check value but does not give JSON.
    auto err = WeakEncrypter::Load(WeakEncrypter::Key("other"), path, back);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->typeName, "ArgumentException");
    // It held the Pair from the good load above, and the failed one must clear it.
    EXPECT_FALSE(back);

    // Valid JSON of the wrong shape is unreadable too.
    for (const char* text : {"[1,2]", "{\"a\":\"one\"}", "{\"a\":1} trailing"}) {
        // Saved as text under the right key, so the check value passes and the failure can only
        // come from reading the JSON.
        ASSERT_FALSE(WeakEncrypter::Save(std::string(text), key, path));
        auto shape = WeakEncrypter::Load(key, path, back);
        ASSERT_TRUE(shape) << text;
        // "a" is not a required member, yet a wrong kind fails the whole load here, where SaveData
        // would fall back to the default and keep the rest.
        EXPECT_EQ(shape->typeName, "ArgumentException") << text;
    }
}

}  // namespace
}  // namespace Orbel
