#pragma once
// Stores a text or a record in a file, optionally enciphered with a key, and loads it back.
// Keyed file: a 4-byte check value (most significant byte first) computed over the enciphered
// bytes, then the UTF-8 text XOR-ed with the key's UTF-8 bytes used cyclically. Unkeyed file:
// the UTF-8 text alone. This keeps casual editors out, nothing more: the cipher is a repeating
// XOR and the check value does not involve the key.
//
// No key (an absent key) and an empty key are different things: no key writes plain text with a
// warning, an empty key is unusable and fails. Nothing here throws; failures are values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/JsonRecord.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Result.hpp"

namespace Orbel {

class WeakEncrypter {
public:
    using Key = std::optional<std::string>;
    using Bytes = std::vector<uint8_t>;

    // Files written with a key are readable only by builds that use this same multiplier.
    static constexpr uint32_t HASH_MULTIPLIER = 0x01000193u;

    // Enciphers `text` and replaces the file at `path` with it as one step (a temporary file in
    // the same folder renamed over the old one), so a crash leaves the old file or the new one.
    static std::optional<mf::Error> Save(const std::string& text, const Key& key, const std::string& path);
    // The record as compact JSON in declaration order, then as above.
    template <class T>
        requires mf::HasFieldList<T>
    static std::optional<mf::Error> Save(const T& obj, const Key& key, const std::string& path) {
        return Save(JsonRecord::ToJson(obj), key, path);
    }

    // On success `text` holds the deciphered text; otherwise it is absent and the failure is
    // returned: the platform's for a file that cannot be read, "hash value not match." for one
    // that is too short or was changed.
    static std::optional<mf::Error> Load(const Key& key, const std::string& path, std::optional<std::string>& text);
    // The same, then the text parsed as a record; a text that does not parse is a failure too.
    template <class T>
        requires mf::HasFieldList<T>
    static std::optional<mf::Error> Load(const Key& key, const std::string& path, std::optional<T>& obj) {
        obj.reset();
        std::optional<std::string> text;
        if (auto err = Load(key, path, text)) return err;
        mf::Result<T> parsed = JsonRecord::FromJson<T>(*text);
        if (!parsed) return parsed.error();
        obj = std::move(*parsed);
        return std::nullopt;
    }

    // The file's bytes for `text`; fails only for an empty key.
    static mf::Result<Bytes> Encrypt(std::string_view text, const Key& key);
    // The text, or nothing when the data are shorter than 4 bytes or the check value differs.
    static std::optional<std::string> Decrypt(const Bytes& bytes, const Key& key);
    static uint32_t UpdateHash(uint32_t prev, uint8_t newByte) { return prev * HASH_MULTIPLIER + newByte; }

    static constexpr const char* HASH_MISMATCH = "hash value not match.";
};

}  // namespace Orbel
