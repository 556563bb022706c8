#pragma once
// Records to and from JSON by their field list, in declaration order, the way the engine's
// editor data lists fields:
//   template <class V> void Fields(V& v) { v("open", open); v("items", items, mf::Required); }
// A field may be a record with a field list of its own (a JSON object) or a list of them.
// Reading keeps the default of a member the text lacks and ignores a member the record lacks, at
// every depth, so files of older and newer versions load; a member marked mf::Required must be
// there. A member of the wrong kind makes the text unreadable for FromJson;
// FromJsonKeepingWhatReads gives it its default and names it instead, unless it is required.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Fields.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Result.hpp"

namespace Orbel {

class JsonRecord {
public:
    enum class Layout { Compact, Indented };  // Indented: a line a member, four spaces a level

    // Why a text holds no record. `pointer` is the JSON pointer of the required member at fault
    // ("/items", "/items/2/key"); it is empty when the text is not a JSON object.
    struct Fault {
        enum class Kind { NotJson, NotAnObject, RequiredMember };
        Kind kind = Kind::NotJson;
        std::string pointer;
    };

    // The record, or an ArgumentException naming what is wrong with the text and, in fault(),
    // which kind of fault it is and where.
    template <class T>
    class Read : public mf::Result<T> {
    public:
        Read(T record) : mf::Result<T>(std::move(record)) {}
        Read(Fault fault, mf::Error error) : mf::Result<T>(std::move(error)), fault_(std::move(fault)) {}
        const Fault& fault() const { return fault_; }

    private:
        Fault fault_;
    };

    template <class T>
        requires mf::HasFieldList<T>
    static std::string ToJson(const T& record, Layout layout = Layout::Compact) {
        mf::Json out = mf::Json::object();
        mf::FieldWriter writer(out);
        const_cast<T&>(record).Fields(writer);
        return Dump(out, layout);
    }

    // The record, or an ArgumentException naming what is wrong with the text.
    template <class T>
        requires mf::HasFieldList<T>
    static mf::Result<T> FromJson(std::string_view text) {
        mf::Result<mf::Json> doc = ParseObject(text);
        if (!doc) return doc.error();
        mf::ReadContext ctx = RecordContext();
        mf::FieldReader reader(*doc, ctx, "record");
        T record{};
        record.Fields(reader);
        if (ctx.failed()) return Unreadable(ctx.errors());
        return record;
    }

    // The record with every member of the text that can be read; each optional member that
    // cannot keeps its default, and its name and the reason are added to `unread`. Fails when
    // the text is not a JSON object or a required member is missing or cannot be read.
    template <class T>
        requires mf::HasFieldList<T>
    static Read<T> FromJsonKeepingWhatReads(std::string_view text, std::vector<std::string>& unread) {
        mf::Result<mf::Json> doc = Parse(text);
        if (!doc) return {Fault{Fault::Kind::NotJson, ""}, doc.error()};
        if (!doc->is_object()) return {Fault{Fault::Kind::NotAnObject, ""}, NotAnObject(*doc)};
        T record{};
        MemberReader reader{*doc, unread, std::nullopt};
        record.Fields(reader);
        if (reader.fault) return {Fault{Fault::Kind::RequiredMember, reader.fault->pointer}, Unfit(*reader.fault)};
        return record;
    }

private:
    // Reads each member on its own into a copy, so that one that fails leaves its field as it was.
    struct MemberReader {
        const mf::Json& doc;
        std::vector<std::string>& unread;
        std::optional<mf::AssetError> fault;  // the first required member missing or unreadable

        template <class F>
        void operator()(const char* name, F& field, mf::FieldPresence presence = mf::FieldPresence::Optional) {
            const bool required = presence == mf::FieldPresence::Required;
            auto it = doc.find(name);
            if (it == doc.end()) {
                if (required && !fault) fault = Missing(name);
                return;
            }
            mf::ReadContext ctx = RecordContext();
            ctx.Push(name);
            F value = field;
            mf::FieldCodec<F>::Read(*it, value, ctx);
            if (!ctx.failed()) {
                field = std::move(value);
                return;
            }
            const mf::AssetError& first = ctx.errors().front();
            if (!required)
                unread.push_back(std::string("'") + name + "' (" + first.message + ")");
            else if (!fault)
                fault = first;
        }
    };

    static mf::ReadContext RecordContext();
    static mf::AssetError Missing(const char* member);
    static std::string Dump(const mf::Json& doc, Layout layout);
    static mf::Result<mf::Json> Parse(std::string_view text);
    static mf::Result<mf::Json> ParseObject(std::string_view text);
    static mf::Error NotAnObject(const mf::Json& doc);
    static mf::Error Unreadable(const std::vector<mf::AssetError>& errors);
    static mf::Error Unfit(const mf::AssetError& requiredMember);
};

}  // namespace Orbel
