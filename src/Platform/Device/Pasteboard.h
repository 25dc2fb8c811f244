#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <vector>

// The general pasteboard: items of typed data, each keyed by its type name.
class Pasteboard {
public:
    using Item = QMap<QString, QByteArray>;

    virtual ~Pasteboard() = default;
    // Replaces every item on the pasteboard.
    virtual void setItems(const std::vector<Item>& items) = 0;
};

// The desktop clipboard; an item's type names become the clipboard's formats. The desktop clipboard holds
// one item, so only the first is kept.
class DesktopPasteboard final : public Pasteboard {
public:
    void setItems(const std::vector<Item>& items) override;
};
