#include "Platform/Logging/SpdlogLogLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace SpdlogLogLibraryTests {
namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Standard error sent to a file while the test runs.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const QString& path)
        : m_saved(::dup(STDERR_FILENO))
    {
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(file, 0);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~CapturedStandardError()
    {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

private:
    int m_saved;
};

void expectInOrder(const QByteArray& text, const std::vector<QByteArray>& lines, const char* where)
{
    qsizetype from = 0;
    for (const QByteArray& line : lines) {
        const qsizetype found = text.indexOf(line, from);
        EXPECT_GE(found, 0) << where << ": " << line.toStdString() << " in\n" << text.toStdString();
        from = std::max(from, found);
    }
}

// The file's lines wait in its buffer, but none is lost and none changes places: an error line shows at once
// on the console and in the file with every line before it, and the lines after it when the log ends.
TEST(SpdlogLogLibraryTest, AnErrorShowsWithEveryLineBeforeItAndTheRestFollowAtTheEnd)
{
    QTemporaryDir folder;
    const QString console = QDir(folder.path()).filePath("console.txt");
    const QString logFile = QDir(folder.path()).filePath("corvel.log");
    const SourceLocation location{"/src/Managers/FilesManager.cpp", "retrieveURL(for:fileExtension:)", 105};
    std::vector<QByteArray> beforeError;
    {
        const CapturedStandardError captured(console);
        auto library = std::make_unique<SpdlogLogLibrary>(logFile);
        for (int index = 0; index < 2000; ++index) {
            const QString message = QStringLiteral("File exists at path: file:///documents/%1.jpg").arg(index);
            library->write(LogLevel::info, message, location);
            beforeError.push_back(message.toUtf8());
        }
        library->write(LogLevel::error, QStringLiteral("Error while generating file path."), location);
        beforeError.push_back("Error while generating file path.");

        expectInOrder(contentOf(console), beforeError, "console at the error");
        expectInOrder(contentOf(logFile), beforeError, "file at the error");

        library->write(LogLevel::info, QStringLiteral("File stored locally"), location);
        library.reset();
    }
    std::vector<QByteArray> all = beforeError;
    all.push_back("File stored locally");
    expectInOrder(contentOf(console), all, "console at the end");
    expectInOrder(contentOf(logFile), all, "file at the end");
    EXPECT_TRUE(contentOf(console).contains("[info] [FilesManager.cpp:105] File stored locally"))
        << "the library's own format, with the source location";
}

// A log file on a full disk: each flush fails. The console says so once, in the app's words, and still gets
// every line.
TEST(SpdlogLogLibraryTest, AFileThatCannotBeWrittenIsToldOnceAndTheConsoleKeepsEveryLine)
{
    QTemporaryDir folder;
    const QString console = QDir(folder.path()).filePath("console.txt");
    // The full device's own node, in a folder of the test's: writes fail as on a full disk.
    const QString logFile = QDir(folder.path()).filePath("corvel.log");
    if (::mknod(QFile::encodeName(logFile).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "no device node can be made here";
    }
    const SourceLocation location{"/src/Managers/SettingsStore.cpp", "save()", 229};
    {
        const CapturedStandardError captured(console);
        const auto library = std::make_unique<SpdlogLogLibrary>(logFile);
        for (int index = 0; index < 200; ++index) {
            library->write(index % 20 == 0 ? LogLevel::error : LogLevel::info,
                           QStringLiteral("Settings file cannot be written: %1").arg(index), location);
        }
    }
    const QByteArray written = contentOf(console);
    EXPECT_EQ(written.count("the log file cannot be written"), 1) << written.toStdString();
    EXPECT_FALSE(written.contains("LOG ERROR")) << written.toStdString();
    EXPECT_TRUE(written.contains("cannot be written: 0\n"));
    EXPECT_TRUE(written.contains("cannot be written: 199\n"));
}

} // namespace
} // namespace SpdlogLogLibraryTests
