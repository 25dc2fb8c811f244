/*
 * Keeps one anonymous user, restored from the state file in the constructor or made by the first
 * successful sign-in. A new user is saved to disk before it becomes current, then the listeners
 * are told, then the completion. Later sign-ins answer with the same user and tell no listener.
 * Nothing here is locked, so the calls belong on one thread.
 */
#include "Platform/LocalBackend/LocalAuthentication.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Json/StrictJson.h"
#include "Platform/Logging/LogLibrary.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace {

// The user of the state file: none when there is no file, an error when it cannot be read.
std::expected<std::optional<AuthUser>, QString> readPersistedUser(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::unexpected(file.errorString());
    }
    const auto state = StrictJson::parse(file.readAll());
    if (!state) {
        return std::unexpected(state.error().text());
    }
    // JSON that is not an object, such as a list, takes the end iterator and so ends in the same
    // error as a missing id.
    const auto uid = state->is_object() ? state->find("uid") : state->end();
    if (uid == state->end() || !uid->is_string()) {
        return std::unexpected(QStringLiteral("no user id"));
    }
    const QString id = QString::fromStdString(uid->get<std::string>());
    // The id becomes part of document paths such as users/<id>/characters/<id>, where a slash
    // would change the meaning of the path.
    if (!FileSystem::isSafeIdentifier(id)) {
        return std::unexpected(QStringLiteral("the user id is not a plain identifier"));
    }
    return AuthUser{id, true};
}

// The persisted user; an unreadable file is moved aside before anyone signs in anew, so the user it names
// (and the documents under that id) can still be found.
std::optional<AuthUser> restoredUser(const QString& path)
{
    auto user = readPersistedUser(path);
    if (user) {
        return *user;
    }
    const QString aside = FileSystem::moveAside(path);
    Log::error(QStringLiteral("The account file %1 cannot be read (%2); moved to %3, signing in anew")
                   .arg(path, user.error(), aside));
    return std::nullopt;
}

} // namespace

// The path member is declared before the user, so it already holds the moved path when
// restoredUser reads it.
LocalAuthentication::LocalAuthentication(QString stateFilePath)
    : m_stateFilePath(std::move(stateFilePath))
    , m_user(restoredUser(m_stateFilePath))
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
        // Saving comes before m_user is set: if it fails, nobody is signed in, no listener is told
        // and a later call can try again.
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
    // Handed over after the listener calls. This line also serves a user who was already signed
    // in.
    Dispatch::onMain([completion = std::move(completion), user = *m_user] { completion(user); });
}

// A new listener is told the current state straight away, even when that is no user, so it need
// not ask for it separately.
ListenerRegistration LocalAuthentication::addStateListener(StateListener listener)
{
    ListenerRegistration registration = m_listeners.add(std::move(listener));
    post(m_listeners.newest(), m_user);
    return registration;
}

// The user is copied, so the listener hears the state as it was when posted. The weak pointer lets
// a listener that was removed in the meantime be skipped.
void LocalAuthentication::post(std::weak_ptr<Listeners::Entry> listener, std::optional<AuthUser> user)
{
    Dispatch::onMain([listener = std::move(listener), user = std::move(user)] {
        if (const auto entry = listener.lock()) {
            entry->listener(user);
        }
    });
}

// Checks only the form and changes no state. "ABCDE12345.com.example" passes; a nine-character
// prefix, lower-case letters in the prefix or nothing after the dot are refused.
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
