#pragma once

#include "Models/GenerationTheme.h"

#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class PictureCache;
class RemoteImageView;
class ShrinkingLabel;

// The 140 x 180 card of one theme: its first cover filling the card, cropped to rounded corners, and its
// title at the bottom with the pink glow.
class ThemeCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize cardSize{140, 180};
    static constexpr int cornerRadius = 10;
    static constexpr int titlePadding = 10;

    ThemeCard(const GenerationTheme& theme, std::shared_ptr<PictureCache> cache, QWidget* parent = nullptr);

    // Only the first cover address counts; none when it is missing or not an address.
    static std::optional<QUrl> coverUrl(const GenerationTheme& theme);

    RemoteImageView* cover() const { return m_cover; }
    ShrinkingLabel* titleLabel() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RemoteImageView* m_cover;
    ShrinkingLabel* m_title;
};
