#pragma once

#include "Models/InputType.h"
#include "Models/ThemeBuilder.h"
#include "Models/ThemePhotoItem.h"

#include <QObject>

#include <optional>

// The theme being built, shared by the theme inputs screen and its slots and sheets: every write goes
// through here, so each holder sees the change at once and redraws.
class ThemeBuilderBinding : public QObject {
    Q_OBJECT

public:
    explicit ThemeBuilderBinding(std::optional<ThemeBuilder> builder = std::nullopt, QObject* parent = nullptr);

    const std::optional<ThemeBuilder>& value() const { return m_builder; }
    void set(std::optional<ThemeBuilder> builder);

    // The item of the slot at `index`; none without a builder, outside the slots or in an empty slot.
    std::optional<ThemePhotoItem> item(std::size_t index) const;
    // Replaces the whole pair at `index` by (`type`, `item`). Nothing is written without a builder; a
    // position outside the slots is refused (false) rather than written past the list.
    bool replace(std::size_t index, InputType type, ThemePhotoItem item);

signals:
    void changed();

private:
    std::optional<ThemeBuilder> m_builder;
};
