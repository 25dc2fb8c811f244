/*
 * Holds one optional theme builder and emits changed() after each accepted write, whether the
 * whole builder is swapped or a single slot is replaced. item() hands out a copy, so editing it
 * leaves the builder as it was until replace() is called.
 */
#include "Scenes/ThemeInputs/ThemeBuilderBinding.h"

#include "Managers/LoggerManager.h"

ThemeBuilderBinding::ThemeBuilderBinding(std::optional<ThemeBuilder> builder, QObject* parent)
    : QObject(parent)
    , m_builder(std::move(builder))
{
}

void ThemeBuilderBinding::set(std::optional<ThemeBuilder> builder)
{
    m_builder = std::move(builder);
    emit changed();
}

std::optional<ThemePhotoItem> ThemeBuilderBinding::item(std::size_t index) const
{
    if (!m_builder || index >= m_builder->inputImageItems.size()) {
        return std::nullopt;
    }
    return m_builder->inputImageItems[index].item;
}

bool ThemeBuilderBinding::replace(std::size_t index, InputType type, ThemePhotoItem item)
{
    if (!m_builder) {
        return false;
    }
    if (index >= m_builder->inputImageItems.size()) {
        LoggerManager::shared().log(QStringLiteral("Theme input %1 is outside the theme's %2 inputs")
                                        .arg(index)
                                        .arg(m_builder->inputImageItems.size()));
        return false;
    }
    m_builder->inputImageItems[index] = ThemeInputSlot{type, std::move(item)};
    // Emitted after the write, so a directly connected receiver that calls item() already gets the
    // new picture; refused writes have returned earlier and emit nothing.
    emit changed();
    return true;
}
