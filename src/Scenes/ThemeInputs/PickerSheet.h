#pragma once

#include "UIComponents/Framework/HostingController.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QGridLayout;

// The look the two picture sheets of a theme input share: a title between flexible spaces with a close
// button, over a three-column grid of round pictures (100 points) with an optional caption.
class PickerSheet : public HostedView {
    Q_OBJECT

public:
    struct Tile {
        std::optional<QUrl> pictureUrl;
        std::optional<QString> caption;
        std::function<void()> onTap;
    };

    static constexpr int columns = 3;

    PickerSheet(const QString& titleKey, QWidget* parent = nullptr);

    QAbstractButton* closeButton() const { return m_closeButton; }
    const std::vector<QAbstractButton*>& tiles() const { return m_tiles; }

protected:
    void setTiles(const std::vector<Tile>& tiles);

private:
    QAbstractButton* m_closeButton;
    QGridLayout* m_grid;
    std::vector<QAbstractButton*> m_tiles;
};
