#pragma once

#include "Platform/Foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <expected>

// The user's photo library. On the desktop it is a "corvel" folder in the user's Pictures folder.
class PhotoLibrary {
public:
    // The status of add-only access, as the platform reports it.
    enum class AuthorizationStatus { notDetermined, restricted, denied, authorized, limited };

    virtual ~PhotoLibrary() = default;
    // Adds a photo from its encoded bytes; the new asset's local identifier.
    virtual std::expected<QString, AnyError> addPhoto(const QByteArray& encodedImage, const QString& fileExtension) = 0;
    virtual AuthorizationStatus addOnlyAuthorizationStatus() const = 0;
};

class DesktopPhotoLibrary final : public PhotoLibrary {
public:
    explicit DesktopPhotoLibrary(QString folder = defaultFolder());
    static QString defaultFolder();

    std::expected<QString, AnyError> addPhoto(const QByteArray& encodedImage, const QString& fileExtension) override;
    // Granted while the folder can be made and written, refused otherwise.
    AuthorizationStatus addOnlyAuthorizationStatus() const override;

private:
    QString m_folder;
};
