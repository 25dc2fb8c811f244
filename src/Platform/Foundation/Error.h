#pragma once

#include "Platform/Backend/CrashReporter.h"

#include <QString>

#include <concepts>
#include <type_traits>

namespace ErrorDetail {
// Outside AnyError, whose member of the same name would hide the free function from the lookup.
template <class E> QString freeLocalizedDescription(const E& error)
{
    return localizedDescription(error);
}
} // namespace ErrorDetail

// Any error of the system, kept with what the loggers and the crash reporter need of it. An error type
// gives its text through a member `localizedDescription()` or a free `localizedDescription(error)`.
class AnyError {
public:
    AnyError(QString domain, int code, QString description)
        : m_domain(std::move(domain))
        , m_code(code)
        , m_description(std::move(description))
    {
    }

    template <class E>
    requires(!std::same_as<std::remove_cvref_t<E>, AnyError>)
        AnyError(const E& error) // NOLINT(google-explicit-constructor): any error converts, as in the callers
        : m_domain(errorDomain(error))
        , m_code(errorCode(error))
        , m_description(describe(error))
    {
    }

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString& localizedDescription() const { return m_description; }

    // The platform's error object, as the crash reporter records it without user info.
    ReportedError reported() const { return {m_domain, m_code, {}}; }

    friend bool operator==(const AnyError&, const AnyError&) = default;

private:
    template <class E> static QString describe(const E& error)
    {
        if constexpr (requires { error.localizedDescription(); }) {
            return error.localizedDescription();
        } else {
            return ErrorDetail::freeLocalizedDescription(error);
        }
    }

    template <class E> static int errorCode(const E& error)
    {
        if constexpr (std::is_enum_v<E>) {
            return static_cast<int>(error);
        } else if constexpr (requires { error.code(); }) {
            return static_cast<int>(error.code());
        } else {
            return 0;
        }
    }

    template <class E> static QString errorDomain(const E& error)
    {
        if constexpr (requires { error.domain(); }) {
            return error.domain();
        } else {
            return QStringLiteral("corvel.error");
        }
    }

    QString m_domain;
    int m_code = 0;
    QString m_description;
};

// The text the platform gives an error type that supplies none of its own.
inline QString defaultErrorDescription(const QString& domain, int code)
{
    return QStringLiteral("The operation couldn’t be completed. (%1 error %2.)").arg(domain).arg(code);
}
