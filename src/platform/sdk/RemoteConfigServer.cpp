/*
 * Reads the server file into checked parameters, then picks one value per parameter for a given
 * install. Load hands the text to Parse, which checks size, depth and shape and stops at the first
 * problem, so a caller gets either the complete list or one error. ValuesFor takes that list and
 * uses Bucket to choose among variants. Nothing is stored between calls: the same parameters and
 * install id give the same values.
 */
#include "platform/sdk/RemoteConfigServer.hpp"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/storage/FileSystem.hpp"

namespace mf {
namespace {

using Json = nlohmann::ordered_json;

Error Bad(std::string message) { return Error{"FormatException", std::move(message)}; }

// A key as it may appear in a log line: quoted, control characters escaped, long keys cut.
std::string Shown(std::string_view key) {
    // The cut is by bytes and may split a UTF-8 character; the replace handler below substitutes
    // the broken part, where the default handler would throw.
    std::string cut(key.substr(0, 64));
    std::string quoted = Json(cut).dump(-1, ' ', false, Json::error_handler_t::replace);
    return key.size() > 64 ? quoted + "..." : quoted;
}

bool IsValidKey(std::string_view key) {
    if (key.empty() || key.size() > RemoteConfigServer::MAX_KEY_LENGTH) return false;
    // Bytes from 0x80 up are ruled out before isalpha and isalnum are asked, so the C locale in
    // force cannot let accented letters through.
    auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (!ascii(key[0]) || !(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_')) return false;
    for (char c : key)
        if (!ascii(c) || !(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Checks one entry and copies it out of the JSON. The "variants" member may be absent, which gives
// every install the default; "defaultValue" is required even when the variants cover all 100
// percent.
Result<RemoteConfigParameter> ParseParameter(const std::string& key, const Json& body) {
    std::string where = "parameter " + Shown(key) + ": ";
    if (!IsValidKey(key))
        return Bad(where + "a key is 1 to 256 letters, digits or underscores, starting with a letter or underscore");
    if (!body.is_object()) return Bad(where + "not an object");
    RemoteConfigParameter p{key, {}, {}};
    auto def = body.find("defaultValue");
    if (def == body.end() || !def->is_string()) return Bad(where + "\"defaultValue\" must be a string");
    p.defaultValue = def->get<std::string>();
    auto variants = body.find("variants");
    if (variants == body.end()) return p;
    if (!variants->is_array()) return Bad(where + "\"variants\" must be a list");
    if (variants->size() > RemoteConfigServer::MAX_VARIANTS) return Bad(where + "more than 100 variants");
    double total = 0;
    for (size_t i = 0; i < variants->size(); ++i) {
        const Json& v = (*variants)[i];
        // Variants are counted from 1 in messages, so index 0 is reported as "variant 1".
        std::string at = where + "variant " + std::to_string(i + 1) + ": ";
        if (!v.is_object()) return Bad(at + "not an object");
        auto value = v.find("value");
        auto percent = v.find("percent");
        if (value == v.end() || !value->is_string()) return Bad(at + "\"value\" must be a string");
        if (percent == v.end() || !percent->is_number()) return Bad(at + "\"percent\" must be a number");
        double pct = percent->get<double>();
        if (!std::isfinite(pct) || pct < 0 || pct > 100) return Bad(at + "\"percent\" must be from 0 to 100");
        total += pct;
        p.variants.push_back({value->get<std::string>(), pct});
    }
    // The small tolerance absorbs rounding when fractional percentages, such as 33.4, 33.3 and
    // 33.3, are summed as doubles. A total below 100 is fine: the remainder gets the default.
    if (total > 100 + 1e-9) return Bad(where + "the variants' percentages add up to more than 100");
    return p;
}

// FNV-1a over the bytes. Passing an earlier result as `hash` continues that hash, which lets
// Bucket chain several pieces without joining them into one string.
uint64_t Fnv1a(std::string_view text, uint64_t hash = 0xcbf29ce484222325ull) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Spreads the hash's bits so that nearby ids land in unrelated buckets.
uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

Result<std::vector<RemoteConfigParameter>> RemoteConfigServer::Load(const std::string& path) {
    auto text = FileSystem::ReadAllText(path);
    if (!text) return text.error();
    return Parse(*text);
}

Result<std::vector<RemoteConfigParameter>> RemoteConfigServer::Parse(std::string_view text) {
    // Checked before parsing, so an oversized text never reaches the JSON parser.
    if (text.size() > MAX_FILE_BYTES) return Bad("larger than 1 MiB");
    bool tooDeep = false;
    // Returning false makes the parser discard a value, not stop with an error, so the flag has to
    // remember that the limit was passed. Without the check after parsing, a file with its deep
    // parts silently dropped could be accepted.
    Json::parser_callback_t depthCheck = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > MAX_DEPTH) tooDeep = true;
        return !tooDeep;
    };
    Json doc;
    try {
        doc = Json::parse(text, depthCheck);
    } catch (const Json::exception& e) {
        return Bad(std::string("not JSON: ") + e.what());
    }
    if (tooDeep) return Bad("nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
    auto params = doc.is_object() ? doc.find("parameters") : doc.end();
    // The object test comes first so that `params` is dereferenced only when it points at a real
    // member.
    if (!doc.is_object() || params == doc.end() || !params->is_object())
        return Bad("the top level must be an object with a \"parameters\" object");
    if (params->size() > MAX_PARAMETERS) return Bad("more than 3000 parameters");
    std::vector<RemoteConfigParameter> out;
    out.reserve(params->size());
    // ordered_json iterates in file order, and ValuesFor keeps that order in its result.
    for (auto it = params->begin(); it != params->end(); ++it) {
        auto p = ParseParameter(it.key(), it.value());
        if (!p) return p.error();
        out.push_back(std::move(*p));
    }
    return out;
}

RemoteConfigServer::Values RemoteConfigServer::ValuesFor(const std::vector<RemoteConfigParameter>& parameters,
                                                         std::string_view installId) {
    Values out;
    out.reserve(parameters.size());
    for (const RemoteConfigParameter& p : parameters) {
        const std::string* chosen = &p.defaultValue;
        if (!p.variants.empty()) {
            double bucket = Bucket(installId, p.key);
            double upper = 0;
            // The percentages are stacked into ranges. With variants of 50 and 30, a bucket of
            // 62.5 fails 62.5 < 50 but passes 62.5 < 80 and takes the second; a bucket of 85
            // passes neither and keeps the default. A variant of 0 percent adds no range and is
            // never chosen. Reordering variants in the file moves installs between them.
            for (const RemoteConfigVariant& v : p.variants) {
                upper += v.percent;
                if (bucket < upper) {
                    chosen = &v.value;
                    break;
                }
            }
        }
        out.emplace_back(p.key, *chosen);
    }
    return out;
}

double RemoteConfigServer::Bucket(std::string_view installId, std::string_view key) {
    // The newline keeps the boundary between id and key, so "ab" with "c" and "a" with "bc" hash
    // different bytes. Including the key lets one install fall in different buckets for different
    // parameters. Changing any part of this hash reassigns installs to other variants.
    uint64_t h = Fnv1a(key, Fnv1a("\n", Fnv1a(installId)));
    // Buckets come in steps of 0.01: a remainder of 6250 gives 62.5, and the largest, 9999, gives
    // 99.99, so a total of 100 percent covers every install.
    return static_cast<double>(Mix(h) % 10000) / 100.0;
}

}  // namespace mf
