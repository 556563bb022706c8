#include "platform/assets/Fields.hpp"

namespace mf {

bool FieldReader::SeenNames::Contains(std::string_view name) const {
    for (size_t i = 0; i < count_ && i < INLINE; ++i)
        if (inline_[i] == name) return true;
    for (std::string_view seen : more_)
        if (seen == name) return true;
    return false;
}

bool FieldReader::SeenNames::Insert(std::string_view name) {
    if (Contains(name)) return false;
    if (count_ < INLINE) inline_[count_] = name;
    else more_.push_back(name);
    ++count_;
    return true;
}

void FieldReader::Finish() {
    if (!fields_.is_object() || ctx_.ignoresUnknownMembers()) return;
    // The members' names are distinct, so when every one was taken none is left over.
    if (taken_ == fields_.size()) return;
    for (const auto& [key, _] : fields_.items())
        if (!seen_.Contains(key)) {
            ctx_.Push(key);
            ctx_.Fail(std::string(owner_) + " has no field '" + key + "'");
            ctx_.Pop();
        }
}

void FieldReader::Annotate(size_t firstError, const char* field) {
    // Name the field and its owner in every error that reading it produced (most reads: none).
    if (ctx_.errors().size() <= firstError) return;
    ctx_.PrefixErrors(firstError, "field '" + std::string(field) + "' of " + std::string(owner_) + ": ");
}

void FieldReader::FailMissing(const char* field) {
    ctx_.Push(field);
    ctx_.Fail(std::string(owner_) + " lacks the required field '" + std::string(field) + "'");
    ctx_.Pop();
}

}  // namespace mf
