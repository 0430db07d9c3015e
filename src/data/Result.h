#pragma once

#include <QString>

#include <optional>
#include <utility>

// The failure side of a Result: what went wrong, in words a caller can show or log.
struct Failure
{
    QString message;
};

// A value or the message of why there is none, returned across the program's
// boundaries (stores, the gateway, the engine's entry points):
//
//     Result<Patient> found = store.patient(id);
//     if (!found)
//         return Failure{found.error()};
//     use(*found);
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure failure)
        : m_error(std::move(failure.message))
    {
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T &operator*() const & { return *m_value; }
    T &operator*() & { return *m_value; }
    T &&operator*() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }

    T valueOr(T fallback) const & { return m_value ? *m_value : std::move(fallback); }

    // Empty when the result holds a value.
    const QString &error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

// Success or the message of a failure, for work that yields no value.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failed(true)
        , m_error(std::move(failure.message))
    {
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};
