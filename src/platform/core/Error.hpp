#pragma once
// A failure carried as a value: the kind of failure by its type name, and a message.
// Services return these instead of throwing; callers log them as "<typeName> <message>".
#include <string>

namespace mf {

struct Error {
    std::string typeName;
    std::string message;

    std::string ToString() const { return typeName + " " + message; }
    bool operator==(const Error&) const = default;
};

}  // namespace mf
