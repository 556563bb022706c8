#pragma once
// Records to and from compact JSON by their field list, in declaration order, the way the
// engine's editor data lists fields:
//   template <class V> void Fields(V& v) { v("levelIndex", levelIndex); v("playTime", playTime); }
// Reading keeps the default of a member the text lacks and ignores a member the record lacks, so
// files of older and newer versions load. A member of the wrong kind makes the text unreadable
// for FromJson; FromJsonKeepingWhatReads gives it its default and names it instead.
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

    // The record with every member of the text that can be read; each member that cannot keeps
    // its default, and its name and the reason are added to `unread`. Fails only when the text
    // is not a JSON object.
    template <class T>
        requires mf::HasFieldList<T>
    static mf::Result<T> FromJsonKeepingWhatReads(std::string_view text, std::vector<std::string>& unread) {
        mf::Result<mf::Json> doc = ParseObject(text);
        if (!doc) return doc.error();
        T record{};
        MemberReader reader{*doc, unread};
        record.Fields(reader);
        return record;
    }

private:
    // Reads each member on its own into a copy, so that one that fails leaves its field as it was.
    struct MemberReader {
        const mf::Json& doc;
        std::vector<std::string>& unread;
        template <class F>
        void operator()(const char* name, F& field) {
            auto it = doc.find(name);
            if (it == doc.end()) return;
            mf::ReadContext ctx("", nullptr, nullptr);
            F value = field;
            mf::FieldCodec<F>::Read(*it, value, ctx);
            if (!ctx.failed()) {
                field = std::move(value);
                return;
            }
            unread.push_back(std::string("'") + name + "' (" + ctx.errors().front().message + ")");
        }
    };

    static std::string Dump(const mf::Json& doc);
    static mf::Result<mf::Json> ParseObject(std::string_view text);
    static mf::Error Unreadable(const std::vector<mf::AssetError>& errors);
};

}  // namespace Orbel
