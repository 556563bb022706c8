#include "persistence/JsonRecord.hpp"

namespace Orbel {

std::string JsonRecord::Dump(const mf::Json& doc) {
    // Compact, UTF-8 as it is; a broken byte sequence in a string is replaced, never thrown.
    return doc.dump(-1, ' ', false, mf::Json::error_handler_t::replace);
}

mf::Result<mf::Json> JsonRecord::ParseObject(std::string_view text) {
    mf::Json doc;
    try {
        doc = mf::Json::parse(text);
    } catch (const mf::Json::exception& e) {
        return mf::Error{"ArgumentException", std::string("JSON parse error: ") + e.what()};
    }
    if (!doc.is_object())
        return mf::Error{"ArgumentException", "JSON must represent an object type, not " + mf::JsonKind(doc) + "."};
    return doc;
}

mf::Error JsonRecord::Unreadable(const std::vector<mf::AssetError>& errors) {
    std::string message = "JSON does not fit the record:";
    for (const auto& e : errors) message += " at " + (e.pointer.empty() ? std::string("/") : e.pointer) + ", " + e.message + ";";
    message.pop_back();
    return {"ArgumentException", message};
}

}  // namespace Orbel
