#include "Platform/LocalBackend/LocalAuthentication.h"

#include "Platform/Dispatch.h"
#include "Platform/FileSystem.h"
#include "Platform/Home.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <nlohmann/json.hpp>

namespace {

std::optional<AuthUser> readPersistedUser(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const auto state = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (!state.is_object() || !state.contains("uid") || !state["uid"].is_string()) {
        return std::nullopt;
    }
    const QString uid = QString::fromStdString(state["uid"].get<std::string>());
    if (!FileSystem::isSafeIdentifier(uid)) {
        return std::nullopt;
    }
    return AuthUser{uid, true};
}

} // namespace

LocalAuthentication::LocalAuthentication(QString stateFilePath)
    : m_stateFilePath(std::move(stateFilePath))
    , m_user(readPersistedUser(m_stateFilePath))
{
}

QString LocalAuthentication::defaultStateFilePath()
{
    return QDir(Home::folder(QStringLiteral("LocalBackend"))).filePath(QStringLiteral("auth.json"));
}

void LocalAuthentication::signInAnonymously(SignInCompletion completion)
{
    if (!m_user) {
        const AuthUser user{QUuid::createUuid().toString(QUuid::Id128), true};
        const nlohmann::json state{{"uid", user.uid.toStdString()}};
        if (const auto saved = FileSystem::writeAtomically(m_stateFilePath, QByteArray::fromStdString(state.dump()));
            !saved) {
            Dispatch::onMain([completion = std::move(completion), error = saved.error()] {
                completion(std::unexpected(BackendError(BackendError::Code::internal,
                                                        QStringLiteral("The account cannot be saved: ") + error)));
            });
            return;
        }
        m_user = user;
        for (auto& listener : m_listeners.entries()) {
            post(std::move(listener), m_user);
        }
    }
    Dispatch::onMain([completion = std::move(completion), user = *m_user] { completion(user); });
}

ListenerRegistration LocalAuthentication::addStateListener(StateListener listener)
{
    ListenerRegistration registration = m_listeners.add(std::move(listener));
    post(m_listeners.newest(), m_user);
    return registration;
}

void LocalAuthentication::post(std::weak_ptr<Listeners::Entry> listener, std::optional<AuthUser> user)
{
    Dispatch::onMain([listener = std::move(listener), user = std::move(user)] {
        if (const auto entry = listener.lock()) {
            entry->listener(user);
        }
    });
}

std::expected<void, BackendError> LocalAuthentication::useUserAccessGroup(const QString& accessGroup)
{
    // A keychain access group is the team identifier, a dot and a reverse-domain name.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]{10}\\.[A-Za-z0-9.-]+$"));
    if (!pattern.match(accessGroup).hasMatch()) {
        return std::unexpected(
            BackendError(BackendError::Code::invalidArgument,
                         QStringLiteral("The keychain access group \"%1\" is not valid.").arg(accessGroup)));
    }
    return {};
}
