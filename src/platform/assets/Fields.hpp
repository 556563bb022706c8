#pragma once
// The field visitors. A component (or a plain record) lists its editor-set fields once, in
// declaration order:
//   template <class V> void Fields(V& v) { v("mass", mass); v("_enemy", _enemy); }
// and the same list reads editor data (FieldReader), prints (FieldWriter) and clones (a pair of
// visits: FieldPointers on the clone, then FieldCloner on the original). A field missing from
// the data keeps its default unless the list marks it required (FieldPresence.hpp); a member of
// the data that names no field is an error, unless the reading context ignores such members.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/FieldCodec.hpp"
#include "platform/assets/FieldPresence.hpp"

namespace mf {

class FieldReader {
public:
    // `owner` names the record in error texts ("BoxCollider"); it must outlive the reader.
    FieldReader(const Json& fields, ReadContext& ctx, std::string_view owner)
        : fields_(fields), ctx_(ctx), owner_(owner) {}

    template <class T>
    void operator()(const char* name, T& field, FieldPresence presence = FieldPresence::Optional) {
        if (!seen_.Insert(name)) {
            ctx_.Fail(std::string(owner_) + " lists the field '" + std::string(name) + "' twice");
            return;
        }
        auto it = fields_.is_object() ? fields_.find(name) : fields_.end();
        if (it == fields_.end()) {
            if (presence == FieldPresence::Required) FailMissing(name);
            return;
        }
        ++taken_;
        ctx_.Push(name);
        size_t before = ctx_.errors().size();
        FieldCodec<T>::Read(*it, field, ctx_);
        Annotate(before, name);
        ctx_.Pop();
    }

    // Reports members of the data that no field took.
    void Finish();
    ReadContext& context() { return ctx_; }

private:
    void Annotate(size_t firstError, const char* field);
    void FailMissing(const char* field);

    // The field names asked for so far (the lists' own literals). A list has a few dozen at
    // most, so they are searched in order, and most lists fit without an allocation.
    class SeenNames {
    public:
        bool Insert(std::string_view name);  // false when it was there already
        bool Contains(std::string_view name) const;

    private:
        static constexpr size_t INLINE = 24;
        std::array<std::string_view, INLINE> inline_{};
        size_t count_ = 0;
        std::vector<std::string_view> more_;
    };

    const Json& fields_;
    ReadContext& ctx_;
    std::string_view owner_;
    SeenNames seen_;
    size_t taken_ = 0;  // members of the data that a field took
};

class FieldWriter {
public:
    explicit FieldWriter(Json& out) : out_(out) {}
    template <class T>
    void operator()(const char* name, T& field, FieldPresence = FieldPresence::Optional) {
        out_[name] = FieldCodec<T>::Write(field, ctx_);
    }

private:
    Json& out_;
    WriteContext ctx_;
};

// The fields of a record in list order. The usual short list is kept in place, so that a clone
// allocates nothing for it; a longer one moves to the heap.
class FieldPointers {
public:
    template <class T>
    void operator()(const char*, T& field, FieldPresence = FieldPresence::Optional) {
        if (count_ == FEW) more_.assign(few_.begin(), few_.end());
        if (count_ < FEW)
            few_[count_] = &field;
        else
            more_.push_back(&field);
        ++count_;
    }
    void* const* data() const { return count_ <= FEW ? few_.data() : more_.data(); }
    size_t size() const { return count_; }

private:
    static constexpr size_t FEW = 32;
    std::array<void*, FEW> few_{};
    std::vector<void*> more_;
    size_t count_ = 0;
};

class FieldCloner {
public:
    FieldCloner(const FieldPointers& targets, const CloneContext& ctx) : targets_(targets.data()), ctx_(ctx) {}
    template <class T>
    void operator()(const char*, T& source, FieldPresence = FieldPresence::Optional) {
        FieldCodec<T>::Clone(source, *static_cast<T*>(targets_[next_++]), ctx_);
    }

private:
    void* const* targets_;
    const CloneContext& ctx_;
    size_t next_ = 0;
};

template <class T>
concept HasFieldList = requires(T& t, FieldReader& r) { t.Fields(r); };

// Plain records with a field list of their own nest as JSON objects.
template <class T>
    requires(HasFieldList<T> && !std::is_base_of_v<Component, T>)
struct FieldCodec<T> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_object()) return ctx.Fail("expected an object, got " + JsonKind(j));
        FieldReader r(j, ctx, "record");
        out.Fields(r);
        r.Finish();
    }
    static Json Write(const T& v, const WriteContext&) {
        Json out = Json::object();
        FieldWriter w(out);
        const_cast<T&>(v).Fields(w);
        return out;
    }
    static void Clone(const T& s, T& d, const CloneContext& c) {
        FieldPointers p;
        d.Fields(p);
        FieldCloner cl(p, c);
        const_cast<T&>(s).Fields(cl);
    }
};

}  // namespace mf
