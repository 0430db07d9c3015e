#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// The failure side of a Result: what went wrong, in words a caller can show or log,
// and what kind of failure it was where a caller acts on that.
struct Failure
{
    enum class Kind {
        Error,           // the work did not happen
        UniqueViolation, // a unique key of the database refused the row
        Missing,         // the row the work was meant for is not there
        Unconfirmed,     // the connection went while committing: the work may or may not have happened
        Refused,         // a rule of the clinic forbids the work; the message tells the user why
    };

    QString message;
    Kind kind = Kind::Error;
};

// A value or the message of why there is none, returned across the program's
// boundaries (stores, the gateway, the engine's entry points):
//
//     Result<Patient> found = store.patient(id);
//     if (!found)
//         return Failure{found.error()};
//     use(*found);
//
// Reading the value of a failed result is a fault of the caller: it asserts in
// a debug build and otherwise ends the program with the failure's message.
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure failure)
        : m_failure(std::move(failure))
    {
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return checked(); }
    T &value() & { return checked(); }
    T &&value() && { return std::move(checked()); }
    const T &operator*() const & { return checked(); }
    T &operator*() & { return checked(); }
    T &&operator*() && { return std::move(checked()); }
    const T *operator->() const { return &checked(); }
    T *operator->() { return &checked(); }

    T valueOr(T fallback) const & { return m_value ? *m_value : std::move(fallback); }

    // Empty when the result holds a value.
    const QString &error() const { return m_failure.message; }
    const Failure &failure() const { return m_failure; }

private:
    const T &checked() const
    {
        requireValue();
        return *m_value;
    }
    T &checked()
    {
        requireValue();
        return *m_value;
    }
    void requireValue() const
    {
        Q_ASSERT_X(m_value, "Result", "the value of a failed result was read");
        if (!m_value) [[unlikely]]
            qFatal("The value of a failed result was read: %s", qUtf8Printable(m_failure.message));
    }

    std::optional<T> m_value;
    Failure m_failure;
};

// Success or the message of a failure, for work that yields no value.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failed(true)
        , m_failure(std::move(failure))
    {
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_failure.message; }
    const Failure &failure() const { return m_failure; }

private:
    bool m_failed = false;
    Failure m_failure;
};
