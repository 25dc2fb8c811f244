#include "Platform/Foundation/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FileSystemTests {
namespace {

TEST(FileSystemTest, PlainFileNamesAndSafeIdentifiers)
{
    for (const char* name : {"picture.jpg", "a", "..hidden", "x..y"}) {
        EXPECT_TRUE(FileSystem::isPlainFileName(name)) << name;
    }
    for (const char* name : {"", ".", "..", "../x", "a/b", "/abs", "a\\b"}) {
        EXPECT_FALSE(FileSystem::isPlainFileName(name)) << name;
    }
    EXPECT_TRUE(FileSystem::isSafeIdentifier("AbC_09-z"));
    EXPECT_TRUE(FileSystem::isSafeIdentifier(QString(128, 'a')));
    for (const QString& id : {QString(), QString(129, 'a'), QString("a.b"), QString("../x"), QString("a b"),
                              QString::fromUtf8("é"), QString("abc\n"), QString("\nabc"), QString(128, 'a') + '\n'}) {
        EXPECT_FALSE(FileSystem::isSafeIdentifier(id)) << id.toStdString();
    }
}

TEST(FileSystemTest, WriteNewKeepsAnExistingFile)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("media.jpg");

    EXPECT_EQ(FileSystem::writeNewAtomically(path, "first"), FileSystem::NewFileResult::written);
    EXPECT_EQ(FileSystem::writeNewAtomically(path, "second"), FileSystem::NewFileResult::alreadyExists);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "first");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"media.jpg"}) << "no temporary left";
}

TEST(FileSystemTest, WriteAtomicallyReplacesAndMoveAsideKeepsTheOldBytes)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("settings.json");
    ASSERT_TRUE(FileSystem::writeAtomically(path, "broken").has_value());
    ASSERT_TRUE(FileSystem::writeAtomically(path, "{}").has_value());

    const QString firstAside = FileSystem::moveAside(path);
    ASSERT_TRUE(FileSystem::writeAtomically(path, "again").has_value());
    const QString secondAside = FileSystem::moveAside(path);

    EXPECT_EQ(firstAside, path + ".corrupt");
    EXPECT_EQ(secondAside, path + ".corrupt.1");
    EXPECT_FALSE(QFile::exists(path));
    QFile kept(firstAside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "{}");
}

TEST(FileSystemTest, WritingIntoAMissingFolderFails)
{
    EXPECT_FALSE(FileSystem::writeAtomically("/nonexistent-folder/x.json", "{}").has_value());
    EXPECT_EQ(FileSystem::writeNewAtomically("/nonexistent-folder/x.jpg", "x"), FileSystem::NewFileResult::failed);
}

} // namespace
} // namespace FileSystemTests
