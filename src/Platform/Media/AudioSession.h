#pragma once

#include <QString>

#include <expected>

// How the application's sound relates to other audio of the device. `ambient` mixes with other sound
// and follows the device's silent setting; `soloAmbient` is the platform's default.
enum class AudioSessionCategory { soloAmbient, ambient, playback };

class AudioSession {
public:
    virtual ~AudioSession() = default;
    virtual AudioSessionCategory category() const = 0;
    virtual std::expected<void, QString> setCategory(AudioSessionCategory category) = 0;
};

// The desktop mixes every application's sound already, so the category is only remembered.
class DesktopAudioSession final : public AudioSession {
public:
    AudioSessionCategory category() const override { return m_category; }
    std::expected<void, QString> setCategory(AudioSessionCategory category) override
    {
        m_category = category;
        return {};
    }

private:
    AudioSessionCategory m_category = AudioSessionCategory::soloAmbient;
};
