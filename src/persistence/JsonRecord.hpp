#pragma once
// Records to and from compact JSON by their field list, in declaration order, the way the
// engine's editor data lists fields:
//   template <class V> void Fields(V& v) { v("levelIndex", levelIndex); v("playTime", playTime); }
// Reading keeps the default of a member the text lacks and ignores a member the record lacks, so
// files of older and newer versions load; a member of the wrong kind makes the text unreadable.
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Fields.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Result.hpp"

namespace Orbel {

class JsonRecord {
public:
    template <class T>
        requires mf::HasFieldList<T>
    static std::string ToJson(const T& record) {
        mf::Json out = mf::Json::object();
        mf::FieldWriter writer(out);
        const_cast<T&>(record).Fields(writer);
        return Dump(out);
    }

    // The record, or an ArgumentException naming what is wrong with the text.
    template <class T>
        requires mf::HasFieldList<T>
    static mf::Result<T> FromJson(std::string_view text) {
        mf::Result<mf::Json> doc = ParseObject(text);
        if (!doc) return doc.error();
        mf::ReadContext ctx("", nullptr, nullptr);
        mf::FieldReader reader(*doc, ctx, "record");
        T record{};
        record.Fields(reader);
        if (ctx.failed()) return Unreadable(ctx.errors());
        return record;
    }

private:
    static std::string Dump(const mf::Json& doc);
    static mf::Result<mf::Json> ParseObject(std::string_view text);
    static mf::Error Unreadable(const std::vector<mf::AssetError>& errors);
};

}  // namespace Orbel
