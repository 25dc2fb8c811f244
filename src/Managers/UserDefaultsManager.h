#pragma once

#include "Platform/Json/JsonCoder.h"
#include "Platform/Json/RawValues.h"
#include "Platform/Settings/SettingsStore.h"

#include <QString>

#include <array>
#include <expected>
#include <memory>

// The settings that hold JSON; the raw value is the key in the store.
enum class UserDefaultsKey { lastHistoryOpenDate, firstTimeAdjustEvents, appInstalledDate };

template <> struct RawValues<UserDefaultsKey> {
    static constexpr std::array entries{
        std::pair{UserDefaultsKey::lastHistoryOpenDate, "lastHistoryOpenDate"},
        std::pair{UserDefaultsKey::firstTimeAdjustEvents, "firstTimeAdjustEvents"},
        std::pair{UserDefaultsKey::appInstalledDate, "appInstalledDate"},
    };
};

// The single access point to the application group's settings. Flags, texts and integers are read and
// written on `userDefaults()` by the components that own them; structured values (dates, lists) go
// through setObject / getObject as JSON data. No lock and no cache: every read goes to the store.
class UserDefaultsManager {
public:
    static constexpr auto suiteName = "group.com.Quarnet.corvel";

    enum class ObjectSavableError { unableToEncode, noValue, unableToDecode };

    explicit UserDefaultsManager(std::shared_ptr<SettingsStore> userDefaults);
    // Opens the suite's store on first use.
    static UserDefaultsManager& shared();

    SettingsStore& userDefaults() const { return *m_userDefaults; }

    // Stores `object` JSON-encoded under the key, replacing any previous value; on failure the store is
    // left unchanged.
    template <class T> std::expected<void, ObjectSavableError> setObject(const T& object, UserDefaultsKey forKey)
    {
        const auto encoded = JsonEncoder::encode(object);
        if (!encoded) {
            return std::unexpected(ObjectSavableError::unableToEncode);
        }
        m_userDefaults->setData(*encoded, rawValue(forKey));
        return {};
    }

    // The value stored under the key, decoded as T. A key with no data value (never written, or a value of
    // another kind) gives noValue.
    template <class T> std::expected<T, ObjectSavableError> getObject(UserDefaultsKey forKey) const
    {
        const auto data = m_userDefaults->data(rawValue(forKey));
        if (!data) {
            return std::unexpected(ObjectSavableError::noValue);
        }
        auto decoded = JsonDecoder::decode<T>(*data);
        if (!decoded) {
            return std::unexpected(ObjectSavableError::unableToDecode);
        }
        return std::move(*decoded);
    }

private:
    std::shared_ptr<SettingsStore> m_userDefaults;
};

template <> struct RawValues<UserDefaultsManager::ObjectSavableError> {
    static constexpr std::array entries{
        std::pair{UserDefaultsManager::ObjectSavableError::unableToEncode, "unableToEncode"},
        std::pair{UserDefaultsManager::ObjectSavableError::noValue, "noValue"},
        std::pair{UserDefaultsManager::ObjectSavableError::unableToDecode, "unableToDecode"},
    };
};

// The platform's default description: the error supplies no text of its own.
QString localizedDescription(UserDefaultsManager::ObjectSavableError error);
