#pragma once

#include "core/shell/catalogue_message.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// What went wrong, in words the user can act on. The core never shows it;
// the forms put it in a message box in the user's language, tessiva-cli
// prints it in English.
struct Error {
    CatalogueMessage message;

    QString text(const TextCatalogue &catalogue) const { return message.text(catalogue); }
    QString englishText() const { return message.englishText(); }
};

// A value or the error that stopped it.
template <typename T>
class Result {
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_data); }
    T &value() & { return std::get<T>(m_data); }
    T &&value() && { return std::get<T>(std::move(m_data)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Error &error() const { return std::get<Error>(m_data); }

private:
    std::variant<T, Error> m_data;
};

// An operation that yields nothing but may fail: true when it succeeded, as
// every Result reads.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }

    const Error &error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};
