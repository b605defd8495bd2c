#pragma once
// The outcome of a data or I/O operation: a value, or the message saying why there is none.
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Assert.h"

namespace hd {

template <class T>
class [[nodiscard]] Result {
public:
    static Result Ok(T value) { return Result(std::move(value), {}); }
    static Result Fail(std::string error) { return Result(std::nullopt, std::move(error)); }

    bool ok() const { return _value.has_value(); }
    explicit operator bool() const { return ok(); }
    /// The value; only when ok().
    const T& value() const& {
        HD_ASSERT(ok());
        return *_value;
    }
    T&& value() && {
        HD_ASSERT(ok());
        return std::move(*_value);
    }
    /// Why it failed; empty when ok().
    const std::string& error() const { return _error; }

private:
    Result(std::optional<T> value, std::string error) : _value(std::move(value)), _error(std::move(error)) {}
    std::optional<T> _value;
    std::string _error;
};

}  // namespace hd
