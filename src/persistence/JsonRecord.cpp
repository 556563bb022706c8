#include "persistence/JsonRecord.hpp"

namespace Orbel {

namespace {

// The parser's reason and position without its "[json.exception...]" tag and without the text
// it last read, which may be a piece of a key or a password.
std::string Describe(const mf::Json::exception& e) {
    std::string what = e.what();
    if (what.starts_with("[json.exception.")) {
        size_t end = what.find("] ");
        if (end != std::string::npos) what.erase(0, end + 2);
    }
    size_t lastRead = what.find("; last read:");
    if (lastRead != std::string::npos) what.erase(lastRead);
    return what;
}

}  // namespace

std::string JsonRecord::Dump(const mf::Json& doc) {
    // Compact, UTF-8 as it is; a broken byte sequence in a string is replaced, never thrown.
    return doc.dump(-1, ' ', false, mf::Json::error_handler_t::replace);
}

mf::Result<mf::Json> JsonRecord::ParseObject(std::string_view text) {
    mf::Json doc;
    try {
        doc = mf::Json::parse(text);
    } catch (const mf::Json::exception& e) {
        return mf::Error{"ArgumentException", "JSON parse error: " + Describe(e)};
    }
    if (!doc.is_object())
        return mf::Error{"ArgumentException", "JSON must represent an object type, not " + mf::JsonKind(doc) + "."};
    return doc;
}

mf::Error JsonRecord::Unreadable(const std::vector<mf::AssetError>& errors) {
    // Each message names its field already ("field 'levelIndex' of record: expected ...").
    std::string message = "JSON does not fit the record:";
    for (size_t i = 0; i < errors.size(); ++i) message += (i ? "; " : " ") + errors[i].message;
    return {"ArgumentException", message};
}

}  // namespace Orbel
