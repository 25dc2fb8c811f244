#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace ThemeAddress {

// The first address of a theme's picture list as a URL; none for an empty list or a text that is not an
// address, so the picture view asks for nothing and keeps its placeholder.
inline std::optional<QUrl> first(const std::vector<QString>& addresses)
{
    if (addresses.empty()) {
        return std::nullopt;
    }
    const QUrl url(addresses.front(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace ThemeAddress
