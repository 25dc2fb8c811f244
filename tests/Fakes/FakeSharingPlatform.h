#pragma once

#include "Platform/Device/Pasteboard.h"
#include "Platform/Device/PhotoLibrary.h"

#include <algorithm>
#include <vector>

// Holds what the desktop clipboard would: the first item set, alone; the earlier contents are gone.
class FakePasteboard final : public Pasteboard {
public:
    void setItems(const std::vector<Item>& newItems) override
    {
        items.assign(newItems.begin(), newItems.begin() + std::min<std::ptrdiff_t>(1, std::ssize(newItems)));
    }
    void clear() { items.clear(); }

    std::vector<Item> items;
};

// A photo library whose access a test refuses; added photos are kept in memory.
class FakePhotoLibrary final : public PhotoLibrary {
public:
    std::expected<QString, AnyError> addPhoto(const QByteArray& encodedImage, const QString&) override
    {
        if (accessRefused) {
            return std::unexpected(AnyError(QStringLiteral("corvel.PhotoLibrary"), 3, QStringLiteral("Access denied")));
        }
        photos.push_back(encodedImage);
        return QStringLiteral("photo-%1").arg(photos.size());
    }
    AuthorizationStatus addOnlyAuthorizationStatus() const override { return status; }
    void clear()
    {
        photos.clear();
        accessRefused = false;
        status = AuthorizationStatus::authorized;
    }

    std::vector<QByteArray> photos;
    bool accessRefused = false;
    AuthorizationStatus status = AuthorizationStatus::authorized;
};
