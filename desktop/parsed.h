#pragma once
// The outcome of reading user-written input (flags, scripts, JSON files):
// either a value or one line of error text meant for the person who wrote it.
#include <optional>
#include <string>
#include <utility>

namespace tarvex::desktop {

template <class T>
class Parsed {
public:
    static Parsed ok(T value) {
        Parsed p;
        p.value_ = std::move(value);
        return p;
    }
    static Parsed fail(std::string error) {
        Parsed p;
        p.error_ = std::move(error);
        return p;
    }
    bool isOk() const { return value_.has_value(); }
    explicit operator bool() const { return isOk(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    const std::string& error() const { return error_; }

private:
    Parsed() = default;
    std::optional<T> value_;
    std::string error_;
};

}  // namespace tarvex::desktop
