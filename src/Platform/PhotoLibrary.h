#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QString>

#include <expected>

// The user's photo library. On the desktop it is a "corvel" folder in the user's Pictures folder.
class PhotoLibrary {
public:
    virtual ~PhotoLibrary() = default;
    // Adds a photo from its encoded bytes; the new asset's local identifier.
    virtual std::expected<QString, AnyError> addPhoto(const QByteArray& encodedImage, const QString& fileExtension) = 0;
};

class DesktopPhotoLibrary final : public PhotoLibrary {
public:
    explicit DesktopPhotoLibrary(QString folder = defaultFolder());
    static QString defaultFolder();

    std::expected<QString, AnyError> addPhoto(const QByteArray& encodedImage, const QString& fileExtension) override;

private:
    QString m_folder;
};
