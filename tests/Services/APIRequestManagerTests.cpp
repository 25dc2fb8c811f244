/*
 * Runs catalogue fetches through a real network client against a local HTTPS server or a storage
 * folder, and checks both the result and the log. Each test prepares an answer or an address,
 * calls the fixture's fetch, and then compares the outcome with the log lines. Two kinds of line
 * are told apart: those logged under the fetch function's name, and diagnostics that name the
 * catalogue address. The log belongs to a shared fake platform, so SetUp clears it before each
 * test. Two tables cover ordinary answers and servers that never yield a usable body.
 */
#include "Fakes/FakePlatform.h"
#include "Managers/LoggerManager.h"
#include "Models/APIRequestError.h"
#include "Models/CelebritiesError.h"
#include "Platform/Network/NetworkHttpClient.h"
#include "Services/APIRequestManager.h"
#include "Support/HttpsTestServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace APIRequestManagerTests {
namespace {

// Must match the function name recorded with the log line exactly; otherwise fetchLogLines finds
// nothing, and the checks for an empty log would pass without testing anything.
constexpr auto fetchFunction = "fetchCelebritiesJSON(completion:)";
constexpr auto oneCelebrity = R"({"celebrities": [{"name": "Ada", "imgs": [{"url": "https://p.test/a.png"}]}]})";

using Outcome = std::expected<CodableCelebritiesDatabase, AnyError>;

// The value oneCelebrity must decode to, shared by the download table and the storage folder test.
const CodableCelebritiesDatabase oneCelebrityDecoded{{{.name = "Ada", .imgs = {{.url = "https://p.test/a.png"}}}}};

// The completion's calls, each counted when it arrives.
struct Recorded {
    std::vector<Outcome> outcomes;
    APIRequestManager::Completion completion()
    {
        // The lambda keeps a pointer to this object, so a Recorded must stay in place until the
        // last call has arrived.
        return [this](Outcome outcome) { outcomes.push_back(std::move(outcome)); };
    }
};

// Keeps only the messages logged under fetchFunction, in log order. Diagnostics from elsewhere are
// left to failureDiagnostics, so a test can demand one kind and forbid the other.
std::vector<QString> fetchLogLines()
{
    std::vector<QString> lines;
    for (const auto& line : FakePlatform::shared().logLibrary->lines()) {
        if (line.location.function == fetchFunction) {
            lines.push_back(line.message);
        }
    }
    return lines;
}

// The log file's lines that say the catalogue download failed, with its address.
std::vector<QString> failureDiagnostics(const QUrl& contentServer)
{
    std::vector<QString> lines;
    for (const auto& line : FakePlatform::shared().logLibrary->lines()) {
        // The prefix ends in a colon and a space, so whatever follows in the line is the cause.
        if (line.message.startsWith("The celebrity catalogue could not be downloaded from " +
                                    APIRequestManager::catalogueURL(contentServer).toDisplayString() + ": ")) {
            lines.push_back(line.message);
        }
    }
    return lines;
}

// Built when used: the texts are read from the string table, which is not there before main starts.
AnyError cannotDecode()
{
    return APIRequestError::cannotDecode;
}

class APIRequestManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakePlatform::shared().clear();
        QString failure;
        // Static, so the configuration is made once per process and shared by all tests of this
        // fixture and the ones derived from it. Without one the tests are skipped rather than
        // failed.
        static const auto configuration = HttpsTestServer::makeConfiguration(failure);
        if (!configuration) {
            GTEST_SKIP() << failure.toStdString();
        }
        // A new server for each test means requestLines starts empty, so tests can compare the
        // complete list.
        m_server.emplace(*configuration);
        // The client is given this server's own certificate, so the HTTPS connection can be
        // accepted, and the temporary folder as its local storage.
        m_client =
            std::make_shared<NetworkHttpClient>(LocalStorageFolder(m_storage.path()), QList{m_server->certificate()});
    }

    // Runs one fetch to its end and returns the outcome. It first checks that nothing was
    // delivered during the call itself, then runs the main queue until an answer arrives.
    Outcome fetch(const QUrl& contentServer)
    {
        Recorded recorded;
        // The manager is a temporary that is destroyed at the end of this statement, before the
        // answer comes. The fetch must therefore finish without its manager.
        APIRequestManager(m_client, contentServer, LoggerManager::shared()).fetchCelebritiesJSON(recorded.completion());
        // Delivered later, on the main queue, and only once.
        EXPECT_TRUE(recorded.outcomes.empty());
        EXPECT_TRUE(runMainQueueUntil([&] { return !recorded.outcomes.empty(); }));
        // Leaves time for a wrong second call to arrive, which the count below would then show.
        runMainQueueFor(std::chrono::milliseconds(20));
        EXPECT_EQ(recorded.outcomes.size(), 1U);
        // EXPECT does not stop the function, so an empty list can reach this line. The made-up
        // error keeps front() from being called on it.
        return recorded.outcomes.empty() ? Outcome(std::unexpected(AnyError("none", 0, "no call")))
                                         : recorded.outcomes.front();
    }

    QTemporaryDir m_storage;
    std::optional<HttpsTestServer> m_server;
    std::shared_ptr<NetworkHttpClient> m_client;
};

// One server answer and what must come of it. With a catalogue the fetch succeeds; without one,
// serverText picks which of the two errors is expected.
struct DownloadCase {
    const char* name;
    int status;
    QByteArray body;
    std::optional<CodableCelebritiesDatabase> catalogue; // else the error below
    std::optional<CelebritiesError> serverText;          // else cannotDecode
    std::vector<QString> logged; // the lines logged as the fetch; a row ending in "*" is a prefix
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failures instead of its raw bytes.
void PrintTo(const DownloadCase& row, std::ostream* stream)
{
    *stream << row.name;
}

class APIRequestManagerDownloadTest : public APIRequestManagerTest, public testing::WithParamInterface<DownloadCase> {};

TEST_P(APIRequestManagerDownloadTest, MapsTheServersAnswer)
{
    const DownloadCase& row = GetParam();
    m_server->setResponse({row.status, row.body});

    const Outcome outcome = fetch(m_server->address());

    // Exactly one request is allowed, so a retry or a changed path fails here before the outcome
    // is looked at.
    ASSERT_EQ(m_server->requestLines(), QList<QByteArray>{"GET /celebsdb/export_corvel.json HTTP/1.1"});
    if (row.catalogue) {
        ASSERT_TRUE(outcome.has_value()) << outcome.error().localizedDescription().toStdString();
        EXPECT_EQ(*outcome, *row.catalogue);
    } else {
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error(), row.serverText ? AnyError(*row.serverText) : cannotDecode());
    }
    // Each row without a catalogue needs one diagnostic, including those where the server answered
    // 200 but the body did not decode.
    EXPECT_EQ(failureDiagnostics(m_server->address()).size(), row.catalogue ? 0U : 1U);
    const auto logged = fetchLogLines();
    // Must be an ASSERT: the loop uses one index for both lists and would read past the end of
    // row.logged if the sizes differed.
    ASSERT_EQ(logged.size(), row.logged.size());
    for (std::size_t index = 0; index < logged.size(); ++index) {
        // Chopping the star leaves the prefix. A row of just "*" leaves an empty prefix, which
        // matches any text, yet the size check above still demands that one line was logged.
        if (row.logged[index].endsWith('*')) {
            EXPECT_TRUE(logged[index].startsWith(row.logged[index].chopped(1))) << logged[index].toStdString();
        } else {
            EXPECT_EQ(logged[index], row.logged[index]);
        }
    }
}

// In the failure rows, a body that is readable text gives getCelebrities and is quoted in the log.
// An empty body, or bytes that are not valid text, gives cannotDecode and no line under the
// fetch's name. The last lambda turns the row's name into the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, APIRequestManagerDownloadTest,
    testing::Values(
        DownloadCase{"decodes", 200, oneCelebrity, oneCelebrityDecoded, std::nullopt, {}},
        DownloadCase{"emptyCatalogue", 200, R"({"celebrities": []})", CodableCelebritiesDatabase{}, std::nullopt, {}},
        DownloadCase{"lacksTheCelebrityArray",
                     200,
                     R"({"celebs": []})",
                     std::nullopt,
                     std::nullopt,
                     {"missing key the document.celebrities*"}},
        DownloadCase{"notJson", 200, "<html>", std::nullopt, std::nullopt, {"*"}},
        DownloadCase{"serverErrorWithText",
                     500,
                     "Database offline",
                     std::nullopt,
                     CelebritiesError::getCelebrities,
                     {"Cannot fetch celebrities Database offline"}},
        DownloadCase{"notFoundPage",
                     404,
                     "<h1>Not found</h1>",
                     std::nullopt,
                     CelebritiesError::getCelebrities,
                     {"Cannot fetch celebrities <h1>Not found</h1>"}},
        DownloadCase{"failureWithoutBody", 503, "", std::nullopt, std::nullopt, {}},
        DownloadCase{"failureWithBytesThatAreNotText", 500, "\xff\xfe\xfd", std::nullopt, std::nullopt, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Servers that never give a body to read: the caller hears cannotDecode and the managers' log says nothing,
// but the log file keeps one line with the address and the cause.
struct HostileCase {
    const char* name;
    // A function rather than a ready response, because the redirect row needs the server's
    // address, which is known only once the fixture has started it.
    std::function<HttpsTestServer::Response(const QUrl& address)> response;
    // Text that must appear in the diagnostic, compared without regard to case.
    const char* cause;
};

void PrintTo(const HostileCase& row, std::ostream* stream)
{
    *stream << row.name;
}

// A gzip stream of `size` zero bytes: a few hundred kilobytes that inflate without end. Its checksum is left
// as zeros, since no client reads that far.
QByteArray gzipOfZeros(qsizetype size)
{
    const QByteArray zlib = qCompress(QByteArray(size, '\0'), 1);
    // qCompress puts a four-byte length before the zlib stream, whose own header takes two bytes and its
    // checksum four: what lies between is the raw deflate data a gzip member carries.
    const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    // A ten-byte gzip header without optional fields, the deflate data, then eight bytes for
    // checksum and length. The header's length is given explicitly because it contains zero bytes,
    // at which a plain C string would end.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + deflate + QByteArray(8, '\0');
}

class APIRequestManagerHostileTest : public APIRequestManagerTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(APIRequestManagerHostileTest, FailsWithOneDiagnosticInTheLogFile)
{
    // Set before the fetch starts. The row receives the full catalogue address, the same one the
    // manager will request.
    m_server->setResponse(GetParam().response(APIRequestManager::catalogueURL(m_server->address())));

    const Outcome outcome = fetch(m_server->address());

    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), cannotDecode());
    EXPECT_TRUE(fetchLogLines().empty());
    const auto diagnostics = failureDiagnostics(m_server->address());
    ASSERT_EQ(diagnostics.size(), 1U);
    EXPECT_TRUE(diagnostics.front().contains(GetParam().cause, Qt::CaseInsensitive))
        << diagnostics.front().toStdString();
}

// The first row's 128 MiB of zeros travel as a small compressed body. The second marks a 1 MiB
// block as endless, so the client has to stop by itself at its size limit. The third answers each
// request with a redirect to the address just asked for, so following it never gets further.
INSTANTIATE_TEST_SUITE_P(
    Servers, APIRequestManagerHostileTest,
    testing::Values(HostileCase{"gzipBomb",
                                [](const QUrl&) {
                                    return HttpsTestServer::Response{.body = gzipOfZeros(qsizetype(128) * 1024 * 1024),
                                                                     .extraHeaders = "Content-Encoding: gzip\r\n"};
                                },
                                "decompress"},
                    HostileCase{"endlessBody",
                                [](const QUrl&) {
                                    return HttpsTestServer::Response{.body = QByteArray(1024 * 1024, ' '),
                                                                     .endless = true};
                                },
                                "larger than 64 MiB"},
                    HostileCase{"redirectLoop",
                                [](const QUrl& address) {
                                    return HttpsTestServer::Response{
                                        .status = 302, .extraHeaders = "Location: " + address.toEncoded() + "\r\n"};
                                },
                                "redirect"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(APIRequestManagerTest, NoServerIsCannotDecodeAndLogsNothing)
{
    // Listening on port 0 lets the system pick a free port. Closing the socket afterwards leaves
    // an address where a connection is refused, without relying on a fixed port being unused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl address(QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();

    const Outcome outcome = fetch(address);

    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), cannotDecode());
    EXPECT_TRUE(fetchLogLines().empty());
    EXPECT_EQ(failureDiagnostics(address).size(), 1U) << "the log file still names the address";
}

TEST_F(APIRequestManagerTest, AServerThatTricklesPastTheDeadlineEndsTheFetchWithItsErrorAndALogLine)
{
    // A byte every 50 ms never stalls the transfer, but the whole body would take 50 s.
    m_server->setResponse({.status = 200, .body = QByteArray(1000, ' '), .bytePace = std::chrono::milliseconds(50)});
    // Replaces the fixture's client with one whose deadline is 400 ms. At one byte per 50 ms only
    // about eight of the 1000 bytes arrive by then, so it is the total time that ends the
    // transfer, not a stall.
    m_client = std::make_shared<NetworkHttpClient>(LocalStorageFolder(m_storage.path()), QList{m_server->certificate()},
                                                   std::chrono::milliseconds(400));

    const Outcome outcome = fetch(m_server->address());

    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), cannotDecode());
    const auto lines = FakePlatform::shared().logLibrary->lines();
    // Both texts must be in the same line: the deadline, written as 0.4 s for 400 ms, and the
    // server's host.
    EXPECT_TRUE(std::ranges::any_of(lines, [](const auto& line) {
        return line.message.contains("took longer than 0.4 s and was stopped") && line.message.contains("127.0.0.1");
    }));
}

TEST_F(APIRequestManagerTest, ReadsTheDocumentFromTheStorageFolderAndRefusesOtherAddresses)
{
    // The storage folder mirrors the server's path, so the same catalogue path works below either
    // root.
    const QString folder = QDir(m_storage.path()).filePath("celebsdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile document(QDir(folder).filePath("export_corvel.json"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write(oneCelebrity);
    // Closing writes out buffered data; the copy below could otherwise be taken from an incomplete
    // file.
    document.close();
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(QDir(outside.path()).filePath("celebsdb")));
    // A valid catalogue is placed outside as well, so the refusals below cannot be explained by a
    // missing file.
    QFile::copy(document.fileName(), QDir(outside.path()).filePath("celebsdb/export_corvel.json"));

    const Outcome fromStorage = fetch(QUrl::fromLocalFile(m_storage.path()));
    ASSERT_TRUE(fromStorage.has_value());
    EXPECT_EQ(*fromStorage, oneCelebrityDecoded);

    QUrl plainHttp = m_server->address();
    plainHttp.setScheme("http");
    const QUrl outsideFolder = QUrl::fromLocalFile(outside.path());
    // As text this path begins with the storage folder, but ".." leads to the other temporary
    // folder beside it. A plain prefix comparison would let it through.
    const QUrl climbsOut = QUrl::fromLocalFile(m_storage.path() + "/../" + QDir(outside.path()).dirName());
    for (const QUrl& refused : {outsideFolder, climbsOut, plainHttp}) {
        const Outcome outcome = fetch(refused);
        ASSERT_FALSE(outcome.has_value()) << refused.toString().toStdString();
        EXPECT_EQ(outcome.error(), cannotDecode());
    }
    // No request line at all, so the plain HTTP address was turned down without the server seeing
    // a request for it.
    EXPECT_TRUE(m_server->requestLines().isEmpty());
    EXPECT_TRUE(fetchLogLines().empty());
}

TEST(APIRequestManagerAddressTest, PutsTheCataloguePathUnderTheContentServer)
{
    EXPECT_EQ(APIRequestManager::catalogueURL(QUrl("https://content.test")),
              QUrl("https://content.test/celebsdb/export_corvel.json"));
    // The query is dropped, the port and base path are kept, and the base's trailing slash does
    // not become a double slash.
    EXPECT_EQ(APIRequestManager::catalogueURL(QUrl("https://content.test:8443/base/?q=1")),
              QUrl("https://content.test:8443/base/celebsdb/export_corvel.json"));
    EXPECT_EQ(APIRequestManager::catalogueURL(QUrl::fromLocalFile("/home/a/storage")),
              QUrl::fromLocalFile("/home/a/storage/celebsdb/export_corvel.json"));
}

} // namespace
} // namespace APIRequestManagerTests
