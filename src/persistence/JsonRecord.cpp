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

mf::ReadContext JsonRecord::RecordContext() {
    mf::ReadContext ctx("", nullptr, nullptr);
    ctx.IgnoreUnknownMembers();
    return ctx;
}

mf::AssetError JsonRecord::Missing(const char* member) {
    return {"", std::string("/") + member, std::string("record lacks the required field '") + member + "'"};
}

std::string JsonRecord::Dump(const mf::Json& doc, Layout layout) {
    // UTF-8 as it is; a broken byte sequence in a string is replaced, never thrown.
    const int indent = layout == Layout::Indented ? 4 : -1;
    return doc.dump(indent, ' ', false, mf::Json::error_handler_t::replace);
}

mf::Result<mf::Json> JsonRecord::Parse(std::string_view text) {
    try {
        return mf::Json::parse(text);
    } catch (const mf::Json::exception& e) {
        return mf::Error{"ArgumentException", "JSON parse error: " + Describe(e)};
    }
}

mf::Result<mf::Json> JsonRecord::ParseObject(std::string_view text) {
    mf::Result<mf::Json> doc = Parse(text);
    if (doc && !doc->is_object()) return NotAnObject(*doc);
    return doc;
}

mf::Error JsonRecord::NotAnObject(const mf::Json& doc) {
    return {"ArgumentException", "JSON must represent an object type, not " + mf::JsonKind(doc) + "."};
}

mf::Error JsonRecord::Unreadable(const std::vector<mf::AssetError>& errors) {
    // Each message names its field already ("field 'levelIndex' of record: expected ...").
    std::string message = "JSON does not fit the record:";
    for (size_t i = 0; i < errors.size(); ++i) message += (i ? "; " : " ") + errors[i].message;
    return {"ArgumentException", message};
}

mf::Error JsonRecord::Unfit(const mf::AssetError& requiredMember) {
    return {"ArgumentException",
            "JSON does not fit the record: at " + requiredMember.pointer + ": " + requiredMember.message};
}

}  // namespace Orbel
