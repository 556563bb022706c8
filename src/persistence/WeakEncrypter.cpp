/*
 * Turns text into file bytes and back, and moves those bytes to and from disk. Save runs Encrypt
 * and passes the result to the atomic write; Load reads the whole file and runs Decrypt; either
 * returns at its first failure. The two directions mirror each other: both start at the key's
 * first byte and hash the enciphered bytes in file order, so a change to one loop needs the same
 * change in the other.
 */
#include "persistence/WeakEncrypter.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/FileSystem.hpp"

namespace Orbel {

namespace {

constexpr size_t HEADER_SIZE = 4;

mf::Error EmptyKey() {
    return {"ArgumentException", "WeakEncrypter: the key is empty; give no key for plain text or a non-empty key."};
}

}  // namespace

mf::Result<WeakEncrypter::Bytes> WeakEncrypter::Encrypt(std::string_view text, const Key& key) {
    if (!key) {
        mf::Log::Warning("WeakEncrypter.Encrypt() : no key. return plain text.");
        return Bytes(text.begin(), text.end());
    }
    if (key->empty()) return EmptyKey();
    Bytes out(HEADER_SIZE + text.size());
    uint32_t hash = 0;
    size_t keyPos = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t enciphered = static_cast<uint8_t>(text[i]) ^ static_cast<uint8_t>((*key)[keyPos]);
        out[HEADER_SIZE + i] = enciphered;
        hash = UpdateHash(hash, enciphered);
        if (++keyPos == key->size()) keyPos = 0;
    }
    // Most significant byte first: i = 0 shifts by 24, so a hash of 0x01020304 is stored as 01 02
    // 03 04, the order in which Decrypt shifts it back in.
    for (size_t i = 0; i < HEADER_SIZE; ++i) out[i] = static_cast<uint8_t>(hash >> (8 * (HEADER_SIZE - 1 - i)));
    return out;
}

std::optional<std::string> WeakEncrypter::Decrypt(const Bytes& bytes, const Key& key) {
    if (bytes.size() < HEADER_SIZE) return std::nullopt;
    if (!key) return std::string(bytes.begin(), bytes.end());
    if (key->empty()) {
        mf::Log::Exception(EmptyKey());
        return std::nullopt;
    }
    uint32_t stored = 0;
    for (size_t i = 0; i < HEADER_SIZE; ++i) stored = (stored << 8) | bytes[i];
    std::string text(bytes.size() - HEADER_SIZE, '\0');
    uint32_t hash = 0;
    size_t keyPos = 0;
    for (size_t i = HEADER_SIZE; i < bytes.size(); ++i) {
        hash = UpdateHash(hash, bytes[i]);
        text[i - HEADER_SIZE] = static_cast<char>(bytes[i] ^ static_cast<uint8_t>((*key)[keyPos]));
        if (++keyPos == key->size()) keyPos = 0;
    }
    // The text is complete by now, but it is handed out only if the hash agrees.
    if (hash != stored) return std::nullopt;
    return text;
}

std::optional<mf::Error> WeakEncrypter::Save(const std::string& text, const Key& key, const std::string& path) {
    mf::Result<Bytes> bytes = Encrypt(text, key);
    if (!bytes) return bytes.error();
    return mf::FileSystem::WriteAllBytesAtomic(path, std::string(bytes->begin(), bytes->end()));
}

std::optional<mf::Error> WeakEncrypter::Load(const Key& key, const std::string& path, std::optional<std::string>& text) {
    // Cleared first, so a caller that reuses the optional does not find an earlier load's text
    // after a failure.
    text.reset();
    mf::Result<std::string> data = mf::FileSystem::ReadAllBytes(path);
    if (!data) return data.error();
    std::optional<std::string> plain = Decrypt(Bytes(data->begin(), data->end()), key);
    if (!plain) return mf::Error{"Exception", HASH_MISMATCH};
    text = std::move(plain);
    return std::nullopt;
}

}  // namespace Orbel
