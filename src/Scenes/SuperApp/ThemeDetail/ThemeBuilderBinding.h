#pragma once

#include "Models/ThemeBuilder.h"

#include <QObject>

#include <optional>

// The theme detail's builder, shared by reference with the inputs screen, its slots and the generating
// screen: each reads it when it needs it and writes it in place; `changed` tells the others to redraw.
// Held through a shared pointer, so a generation that outlives the screens still has it to write into.
class ThemeBuilderBinding final : public QObject {
    Q_OBJECT

public:
    const std::optional<ThemeBuilder>& value() const { return m_value; }
    // The builder to change in place, or null when there is none; call `notifyChanged` after a change.
    ThemeBuilder* builder() { return m_value ? &*m_value : nullptr; }

    void set(std::optional<ThemeBuilder> value)
    {
        m_value = std::move(value);
        emit changed();
    }
    void notifyChanged() { emit changed(); }

signals:
    void changed();

private:
    std::optional<ThemeBuilder> m_value;
};
