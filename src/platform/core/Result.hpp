/*
 * Holds either a T or an Error, and the constructor chosen decides which optional is filled.
 * Callers test ok() first, because value(), the operators and error() dereference their optional
 * without checking that it is filled.
 */
#pragma once
// A value or the failure that prevented it.
#include <optional>
#include <utility>

#include "platform/core/Error.hpp"

namespace mf {

template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    const Error& error() const { return *error_; }

private:
    std::optional<T> value_;
    std::optional<Error> error_;
};

}  // namespace mf
