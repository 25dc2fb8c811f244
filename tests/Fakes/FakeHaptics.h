/*
 * Turns each haptic request into text and appends it to one list, so a test can compare kinds and
 * order together. The list has no lock, so calls and reads belong on one thread.
 */
#pragma once

#include "Platform/Device/Haptics.h"

#include <QString>
#include <QStringList>

// Records every call as one line: "prepare light", "impact heavy", "notification success", "selection".
class FakeHaptics final : public Haptics {
public:
    void prepareImpact(ImpactStyle style) override { played << QStringLiteral("prepare ") + name(style); }
    void impactOccurred(ImpactStyle style) override { played << QStringLiteral("impact ") + name(style); }
    void notificationOccurred(NotificationType type) override
    {
        // Indexed by the enum's number, so the names must follow the order of NotificationType: 1
        // gives "notification warning".
        static const char* const names[] = {"success", "warning", "error"};
        played << QStringLiteral("notification ") + QLatin1String(names[static_cast<int>(type)]);
    }
    void selectionChanged() override { played << QStringLiteral("selection"); }
    void clear() { played.clear(); }

    QStringList played;

private:
    static QString name(ImpactStyle style)
    {
        // Same rule for ImpactStyle; a style added there needs a name here.
        static const char* const names[] = {"light", "medium", "heavy"};
        return QLatin1String(names[static_cast<int>(style)]);
    }
};
