#include "platform/assets/Fields.hpp"

namespace mf {

void FieldReader::Finish() {
    if (!fields_.is_object() || ctx_.ignoresUnknownMembers()) return;
    for (const auto& [key, _] : fields_.items())
        if (!seen_.count(key)) {
            ctx_.Push(key);
            ctx_.Fail(owner_ + " has no field '" + key + "'");
            ctx_.Pop();
        }
}

void FieldReader::Annotate(size_t firstError, const char* field) {
    // Name the field and its owner in every error that reading it produced (most reads: none).
    if (ctx_.errors().size() <= firstError) return;
    ctx_.PrefixErrors(firstError, "field '" + std::string(field) + "' of " + owner_ + ": ");
}

void FieldReader::FailMissing(const char* field) {
    ctx_.Push(field);
    ctx_.Fail(owner_ + " lacks the required field '" + std::string(field) + "'");
    ctx_.Pop();
}

}  // namespace mf
