#pragma once
// Whether data must give a field. A field list marks the few that it must as the third argument:
//   v("items", items, mf::Required);
// Reading data that lacks a required field is an error; any other field keeps its default.

namespace mf {

enum class FieldPresence { Optional, Required };

inline constexpr FieldPresence Required = FieldPresence::Required;

}  // namespace mf
