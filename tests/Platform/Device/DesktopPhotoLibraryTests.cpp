#include "Platform/Device/PhotoLibrary.h"
#include "Platform/Foundation/FileSystem.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace DesktopPhotoLibraryTests {
namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GIVEN the Pictures folder holding a photo of today's first name and a link at the next, WHEN two photos
// are added, THEN each gets the first free readable name of the day, nothing there is replaced or written
// through, and each file has the mode the user's umask gives a new file.
TEST(DesktopPhotoLibraryTest, PhotosGetTheDaysFreeNamesAndTheUmasksMode)
{
    QTemporaryDir pictures;
    QTemporaryDir elsewhere;
    const QDir folder(pictures.path());
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    const auto named = [&](int number) { return folder.filePath(QString("corvel-%1-%2.png").arg(day).arg(number)); };
    ASSERT_TRUE(FileSystem::writeAtomically(named(1), "the user's own"));
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath("nowhere"), named(2)));
    DesktopPhotoLibrary library(folder.path());

    const auto first = library.addPhoto("first", "png");
    const auto second = library.addPhoto("second", "png");

    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, named(3));
    EXPECT_EQ(*second, named(4));
    EXPECT_EQ(contentsOf(named(1)), "the user's own");
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing is written where the link points";
    EXPECT_EQ(contentsOf(*first), "first");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const QString& path : {*first, *second}) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << path.toStdString();
    }
    EXPECT_TRUE(folder.entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace DesktopPhotoLibraryTests
