/*
 * Gives playback code a player, a player factory and an audio session that a test controls. The
 * factory hands each player's ownership to the caller and keeps a weak pointer, through which the
 * test reaches the player and drives it. The player updates its state before it emits a signal, so
 * a directly connected slot reads the new state.
 */
#pragma once

#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VideoPlayer.h"

#include <QPointer>

#include <vector>

// A player the test drives: it records the calls and sends frames, the end and a failure when told to.
class FakeVideoPlayer final : public VideoPlayer {
    Q_OBJECT

public:
    explicit FakeVideoPlayer(QString filePath)
        : path(std::move(filePath))
    {
    }

    void play() override
    {
        ++playCalls;
        m_rate = 1;
    }
    void pause() override
    {
        ++pauseCalls;
        m_rate = 0;
    }
    void seek(qint64 positionMs) override { seekedTo = positionMs; }
    double rate() const override { return m_rate; }
    std::optional<QString> error() const override { return failure; }
    QImage currentFrame() const override { return frame; }

    void showFrame(const QImage& image)
    {
        frame = image;
        emit frameChanged();
    }
    void reachEnd()
    {
        // Reaching the end stops playback without a pause() call, so pauseCalls stays as it was.
        m_rate = 0;
        emit didPlayToEnd();
    }
    void fail(const QString& why)
    {
        m_rate = 0;
        failure = why;
        emit didFail();
    }

    QString path;
    int playCalls = 0;
    int pauseCalls = 0;
    std::optional<qint64> seekedTo;
    std::optional<QString> failure;
    QImage frame;

private:
    double m_rate = 0;
};

class FakeVideoPlayerFactory final : public VideoPlayerFactory {
public:
    std::unique_ptr<VideoPlayer> makePlayer(const QString& path) override
    {
        auto player = std::make_unique<FakeVideoPlayer>(path);
        // The QPointer turns null once the owner destroys the player, but the entry stays: last()
        // then gives null, not the player made before it.
        made.emplace_back(player.get());
        return player;
    }
    // The most recent player while it is alive.
    FakeVideoPlayer* last() const { return made.empty() ? nullptr : made.back().data(); }
    void clear() { made.clear(); }

    std::vector<QPointer<FakeVideoPlayer>> made;
};

class FakeAudioSession final : public AudioSession {
public:
    AudioSessionCategory category() const override { return current; }
    std::expected<void, QString> setCategory(AudioSessionCategory category) override
    {
        // Counted before the refusal check, so refused attempts are included; a refusal leaves the
        // current category unchanged.
        ++setCalls;
        if (refuseWith) {
            return std::unexpected(*refuseWith);
        }
        current = category;
        return {};
    }
    void clear()
    {
        current = AudioSessionCategory::soloAmbient;
        refuseWith.reset();
        setCalls = 0;
    }

    AudioSessionCategory current = AudioSessionCategory::soloAmbient;
    std::optional<QString> refuseWith;
    int setCalls = 0;
};
