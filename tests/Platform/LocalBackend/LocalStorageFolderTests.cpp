/*
 * Checks that a storage folder refuses to write through links and makes itself even where a plain
 * file holds its name. Both tests build it below a temporary home, which gives link targets and
 * moved files a place outside it.
 */
#include "Fakes/FakePlatform.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LocalStorageFolderTests {
namespace {

class LocalStorageFolderTest : public testing::Test {
protected:
    // The log is shared by the process; the count of one line below relies on this.
    void SetUp() override { FakePlatform::shared().logLibrary->clear(); }

    QString path(const QString& name) const { return QDir(m_home.path()).filePath(name); }

    QTemporaryDir m_home;
};

TEST_F(LocalStorageFolderTest, NeverWritesThroughASymbolicLink)
{
    LocalStorageFolder storage(path("storage"));
    const QString outside = path("outside.png");
    // Writing through the dangling link would create outside.png, and through the other would
    // overwrite "kept".
    for (const bool dangling : {true, false}) {
        QFile::remove(outside);
        if (!dangling) {
            QFile target(outside);
            ASSERT_TRUE(target.open(QIODevice::WriteOnly));
            target.write("kept");
        }
        const QString planted = QDir(storage.path()).filePath("planted.png");
        // Removes the first round's link, not its target; a link cannot be made over an existing
        // name.
        QFile::remove(planted);
        ASSERT_TRUE(QFile::link(outside, planted));

        EXPECT_FALSE(storage.store("planted.png", "payload")) << "dangling: " << dangling;

        QFile target(outside);
        EXPECT_EQ(target.open(QIODevice::ReadOnly) ? target.readAll() : QByteArray(),
                  dangling ? QByteArray() : QByteArray("kept"));
        EXPECT_TRUE(QFileInfo(planted).isSymLink()) << "the link itself is left alone";
    }
    EXPECT_TRUE(storage.store("plain.png", "payload"));
}

TEST_F(LocalStorageFolderTest, AFileInTheFoldersPlaceIsMovedAsideAndTheFolderMade)
{
    {
        // The block closes the file, so its text is on disk before the folder is built.
        QFile file(path("storage"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }

    LocalStorageFolder storage(path("storage"));

    EXPECT_TRUE(QFileInfo(path("storage")).isDir());
    QFile aside(path("storage.corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), "not a folder");
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines().size(), 1u);
    EXPECT_TRUE(storage.store("picture.png", "bytes"));
}

} // namespace
} // namespace LocalStorageFolderTests
