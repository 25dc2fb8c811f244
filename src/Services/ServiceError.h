/*
 * Describes a failed call as a kind, a number and a text, built through the static factories
 * because the constructor is private; the kind selects the user's text and supplies the code.
 */
#pragma once

#include <QString>

// The errors of the cloud-function calls, with texts meant for the user.
class ServiceError {
public:
    // The order is part of the reported code: code() gives 0 for tikTok up to 4 for
    // cloudFunctionFailed, so inserting or moving a kind renumbers others.
    enum class Kind { tikTok, custom, undecodableCloudFunction, unavailableCloudFunction, cloudFunctionFailed };

    static ServiceError tikTok(int errCode, QString text) { return {Kind::tikTok, errCode, std::move(text)}; }
    static ServiceError custom(QString errString) { return {Kind::custom, 0, std::move(errString)}; }
    static ServiceError undecodableCloudFunction() { return {Kind::undecodableCloudFunction, 0, {}}; }
    static ServiceError unavailableCloudFunction() { return {Kind::unavailableCloudFunction, 0, {}}; }
    static ServiceError cloudFunctionFailed() { return {Kind::cloudFunctionFailed, 0, {}}; }

    Kind kind() const { return m_kind; }
    // The TikTok error code; 0 for the other kinds.
    int errCode() const { return m_errCode; }
    QString localizedDescription() const;
    QString domain() const { return QStringLiteral("corvel.ServiceError"); }
    int code() const { return static_cast<int>(m_kind); }

    friend bool operator==(const ServiceError&, const ServiceError&) = default;

private:
    ServiceError(Kind kind, int errCode, QString text)
        : m_kind(kind)
        , m_errCode(errCode)
        , m_text(std::move(text))
    {
    }

    Kind m_kind;
    int m_errCode;
    // Stays empty for the three kinds whose sentence is fixed.
    QString m_text;
};
