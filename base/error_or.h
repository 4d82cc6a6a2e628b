#pragma once

// base/: what every reader and writer of stored bytes builds on. Errors are values that
// name what was wrong and the offset where it was found (this header); all input is read
// through one bounded reader (byte_reader.h) and written through one writer
// (byte_writer.h). Nothing here depends on Qt.

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace forms {

// A decoding failure: what was wrong and the byte offset where it was found.
struct Error {
    std::string message;
    std::size_t offset = 0;

    std::string describe() const { return message + " at offset " + std::to_string(offset); }
};

template<typename T>
class [[nodiscard]] ErrorOr {
public:
    ErrorOr(T value) : m_value(std::move(value)) { }
    ErrorOr(Error error) : m_value(std::move(error)) { }

    bool isError() const { return std::holds_alternative<Error>(m_value); }
    explicit operator bool() const { return !isError(); }

    const Error& error() const { return std::get<Error>(m_value); }
    T& value() { return std::get<T>(m_value); }
    const T& value() const { return std::get<T>(m_value); }
    T releaseValue() { return std::move(std::get<T>(m_value)); }

private:
    std::variant<T, Error> m_value;
};

struct Empty { };

template<>
class [[nodiscard]] ErrorOr<void> {
public:
    ErrorOr() = default;
    ErrorOr(Error error) : m_error(std::move(error)), m_failed(true) { }

    bool isError() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    const Error& error() const { return m_error; }
    Empty releaseValue() { return {}; }

private:
    Error m_error;
    bool m_failed = false;
};

} // namespace forms

// Passes a failure up to the caller, or yields the value (a GNU statement expression,
// which both GCC and Clang accept).
#define TRY(expression)                                   \
    ({                                                    \
        auto _try_result = (expression);                  \
        if (_try_result.isError())                        \
            return std::move(_try_result.error());        \
        _try_result.releaseValue();                       \
    })
