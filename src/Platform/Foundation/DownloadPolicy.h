#pragma once

#include <QString>
#include <QUrl>

// Pictures and documents are fetched only from https addresses and from the local backend's storage
// folder; any other address is refused before anything is read. Callers outside the platform hold one
// instead of the storage folder itself.
class DownloadPolicy {
public:
    explicit DownloadPolicy(QString storageFolder);
    // Over the local backend's storage folder.
    static DownloadPolicy makeDefault();

    bool allows(const QUrl& url) const;
    // The storage folder's address, which serves the bundled content when no other server is named.
    QUrl storageFolderUrl() const { return QUrl::fromLocalFile(m_storageFolder); }

private:
    QString m_storageFolder;
};
