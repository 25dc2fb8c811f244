/*
 * Copies the first item's entries into one clipboard object; with no items, an empty object
 * replaces the earlier content.
 */
#include "Platform/Device/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void DesktopPasteboard::setItems(const std::vector<Item>& items)
{
    // The clipboard takes ownership in setMimeData, so nothing here deletes it.
    auto* data = new QMimeData;
    if (!items.empty()) {
        for (auto entry = items.front().cbegin(); entry != items.front().cend(); ++entry) {
            data->setData(entry.key(), entry.value());
        }
    }
    QGuiApplication::clipboard()->setMimeData(data);
}
