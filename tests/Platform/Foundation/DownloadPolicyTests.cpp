/*
 * Checks which addresses the download policy lets through, using a real storage folder inside a
 * temporary home. Web addresses are judged on scheme and host, local ones on where the path really
 * leads.
 */
#include "Platform/Foundation/DownloadPolicy.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace DownloadPolicyTests {
namespace {

TEST(DownloadPolicyTest, OnlyHttpsAndFilesInsideTheStorageFolderPass)
{
    QTemporaryDir home;
    const LocalStorageFolder storage(QDir(home.path()).filePath("storage"));
    ASSERT_TRUE(storage.store("baby.png", "png"));
    // The link is made before its target. Opening the target for writing creates it, so the link
    // leads to a real file by the time the cases run.
    QFile::link(QDir(home.path()).filePath("secret.txt"), QDir(storage.path()).filePath("link.png"));
    QFile outside(QDir(home.path()).filePath("secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));

    // A missing file inside storage passes, while a path climbing out with "..", a link leading
    // out and the folder itself do not.
    const std::vector<std::pair<QUrl, bool>> cases{
        {QUrl("https://cdn.example.org/baby.png"), true},
        {QUrl("http://cdn.example.org/baby.png"), false},
        {QUrl("https:///nohost.png"), false},
        {QUrl("ftp://example.org/a.png"), false},
        {storage.urlFor("baby.png"), true},
        {storage.urlFor("not-yet-written.png"), true},
        {QUrl::fromLocalFile(QDir(storage.path()).filePath("../secret.txt")), false},
        {QUrl::fromLocalFile(QDir(storage.path()).filePath("link.png")), false},
        {QUrl::fromLocalFile(QDir(home.path()).filePath("secret.txt")), false},
        {QUrl::fromLocalFile(storage.path()), false},
    };
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(DownloadPolicy(storage.path()).allows(url), allowed) << url.toString().toStdString();
    }
}

} // namespace
} // namespace DownloadPolicyTests
