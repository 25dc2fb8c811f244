/*
 * Drives DesktopUrlOpener through RecordingDesktop, whose callbacks stand in for the URL handler,
 * the program starter, xdg-mime and the search path, and note what was asked of them. An open goes
 * from the opener to a question for xdg-mime, and the answer decides whether the URL is handed
 * over. Answers travel through the main queue, so a test has to run that queue before it can see
 * them. The callbacks point back at the RecordingDesktop, which must therefore be declared before
 * the opener and outlive it. One test runs real shell commands through the system's own desktop
 * instead.
 */
#include "Platform/Device/UrlOpener.h"
#include "Platform/Foundation/Dispatch.h"
#include "TestSupport.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace DesktopUrlOpenerTests {
namespace {

// The desktop opener over a recording desktop: what it hands to the desktop's URL handler and which
// programs it starts. `programs` are the ones on the search path; xdg-mime names a default application for
// each of `defaultHandlers` as they are when it is asked, on a later turn, or keeps its answers while
// `holdAnswers` is set until `answerHeld()`.
struct RecordingDesktop {
    // browserVariable and currentDesktop are copied into the result here, so a test must set
    // browserVariable before this call. The other fields are read when a callback runs and can be
    // changed while the opener is in use.
    DesktopUrlOpener::Desktop desktop(QString currentDesktop)
    {
        return {
            .openUrl =
                [this](const QUrl& url) {
                    // Recorded before the result is given, so a refused hand-over still counts as
                    // one attempt.
                    handed.push_back(url);
                    return handOverSucceeds;
                },
            .startProgram =
                [this](const QString& program, const QStringList& arguments) {
                    // Program and arguments become one string, such as
                    // "/usr/bin/gnome-control-center privacy", which the settings table compares
                    // whole.
                    started.push_back(program + ' ' + arguments.join(' '));
                    return startSucceeds;
                },
            .readProgramOutput =
                [this](const QString& program, const QStringList& arguments,
                       DesktopUrlOpener::Desktop::ProgramOutput output) {
                    queries.push_back(program + ' ' + arguments.join(' '));
                    // The arguments are "query", "default" and "x-scheme-handler/snapchat"; the
                    // part of the third after the slash is the scheme. value() gives an empty
                    // string if there are fewer arguments.
                    const QString scheme = arguments.value(2).section('/', 1);
                    // The scheme is fixed now, but defaultHandlers is looked up when the answer
                    // runs, so a held answer reflects the list at its release. A listed scheme
                    // prints a line such as "mailto-handler.desktop"; any other prints nothing,
                    // which means no handler.
                    auto answer = [this, scheme, output = std::move(output)] {
                        output(defaultHandlers.contains(scheme) ? scheme + "-handler.desktop\n" : QString());
                    };
                    if (holdAnswers) {
                        held.push_back(std::move(answer));
                    } else {
                        // Posted, not called, so that the opener never gets its answer inside its
                        // own question.
                        Dispatch::onMain(std::move(answer));
                    }
                },
            .findProgram =
                [this](const QString& name) { return programs.contains(name) ? "/usr/bin/" + name : QString(); },
            .currentDesktop = std::move(currentDesktop),
            .browserVariable = browserVariable,
        };
    }

    void answerHeld()
    {
        // held is emptied before the answers run, so a question that an answer leads to is kept
        // for the next release and does not change the list being walked.
        for (const auto& answer : std::exchange(held, {})) {
            answer();
        }
    }

    QStringList programs{"xdg-open", "xdg-mime"};
    QStringList defaultHandlers{"http", "https", "mailto"};
    QString browserVariable;
    bool startSucceeds = true;
    bool handOverSucceeds = true;
    bool holdAnswers = false;
    std::vector<std::function<void()>> held;
    QStringList queries;
    std::vector<QUrl> handed;
    QStringList started;
};

const QString settingsFolder = QStringLiteral("/home/someone/corvel/Settings");

// Opens `url` and waits for the desktop's answer.
bool openAndWait(DesktopUrlOpener& opener, const QUrl& url, bool inApp = false)
{
    // Both ways of opening report through the same callback, and both must do so after the call
    // has returned. A wait that times out fails the test and counts as not opened.
    std::optional<bool> opened;
    const auto record = [&opened](bool taken) { opened = taken; };
    if (inApp) {
        opener.openInApp(url, record);
    } else {
        opener.open(url, record);
    }
    EXPECT_FALSE(opened.has_value()) << "answered inside the call";
    EXPECT_TRUE(runMainQueueUntil([&] { return opened.has_value(); }));
    return opened.value_or(false);
}

TEST(DesktopUrlOpenerTest, OpensWebMailFilesAndSettingsAndNeverHandsAnUnhandledSchemeToTheDesktop)
{
    RecordingDesktop recording;
    DesktopUrlOpener opener(settingsFolder, recording.desktop(QString()),
                            {"https", "http", "mailto", "instagram-stories", "snapchat", "tiktok"});
    // One question for each scheme passed in, put during construction and before the queue has
    // run.
    EXPECT_EQ(recording.queries.size(), 6);
    // Lets the answers arrive. Until then an unanswered scheme counts as handled, and the checks
    // for false below would fail.
    runMainQueueFor(std::chrono::milliseconds(10));
    // file and app-settings are not in defaultHandlers and were not asked about, yet both can be
    // opened.
    for (const char* address : {"https://corvel.app/terms", "http://example.org", "mailto:help@corvel.app",
                                "file:///tmp/picture.png", "app-settings:"}) {
        EXPECT_TRUE(opener.canOpen(QUrl(address))) << address;
    }
    const QUrl stories("instagram-stories://share?source_application=4829105736218840");
    EXPECT_FALSE(opener.canOpen(stories));
    EXPECT_FALSE(opener.canOpen(QUrl("snapchat://app")));
    EXPECT_TRUE(recording.queries.contains("/usr/bin/xdg-mime query default x-scheme-handler/snapchat"));

    // One unhandled scheme goes through open and the other through openInApp, so both ways are
    // shown to stop before the hand-over.
    EXPECT_FALSE(openAndWait(opener, stories));
    EXPECT_FALSE(openAndWait(opener, QUrl("tiktok://app"), true));
    EXPECT_TRUE(recording.handed.empty());

    EXPECT_TRUE(openAndWait(opener, QUrl("https://corvel.app/terms")));
    EXPECT_TRUE(openAndWait(opener, QUrl("https://corvel.app/privacy"), true));
    EXPECT_EQ(recording.handed,
              (std::vector<QUrl>{QUrl("https://corvel.app/terms"), QUrl("https://corvel.app/privacy")}));

    // A scheme whose handler was registered with the desktop is handed on, without asking xdg-mime.
    opener.addHandledScheme("Instagram-Stories");
    // The scheme was added with capitals, while QUrl gives schemes in lower case, so the match
    // must ignore case.
    ASSERT_TRUE(opener.canOpen(stories));
    const qsizetype queriesBefore = recording.queries.size();
    EXPECT_TRUE(openAndWait(opener, stories));
    EXPECT_EQ(recording.handed.back(), stories);
    EXPECT_EQ(recording.queries.size(), queriesBefore);
    EXPECT_TRUE(recording.started.isEmpty());
}

// programs is what the search path holds and defaultHandlers what xdg-mime names. canOpen is the
// expected result of canOpen and of open, and also decides whether one URL or none is handed over.
struct HandlerCase {
    const char* name;
    QStringList programs;
    QStringList defaultHandlers;
    const char* browserVariable;
    const char* currentDesktop;
    const char* url;
    bool canOpen;
};

class DesktopUrlHandlerTest : public testing::TestWithParam<HandlerCase> {};

TEST_P(DesktopUrlHandlerTest, CanOpenExactlyWhatTheDesktopHasAHandlerFor)
{
    const HandlerCase& row = GetParam();
    RecordingDesktop recording;
    recording.programs = row.programs;
    recording.defaultHandlers = row.defaultHandlers;
    recording.browserVariable = QString::fromLatin1(row.browserVariable);
    const QUrl url(row.url);
    // Passing the URL's own scheme has it asked about at once, and running the queue brings the
    // answer in before canOpen is read. Without that, rows that expect false would meet the
    // default of handled.
    DesktopUrlOpener opener(settingsFolder, recording.desktop(QString::fromLatin1(row.currentDesktop)), {url.scheme()});
    runMainQueueFor(std::chrono::milliseconds(10));

    EXPECT_EQ(opener.canOpen(url), row.canOpen);
    EXPECT_EQ(openAndWait(opener, url), row.canOpen);
    EXPECT_EQ(recording.handed.size(), row.canOpen ? 1u : 0u);
}

// With both tools present, the web and mail rows depend on defaultHandlers alone.
const QStringList xdgUtils{"xdg-open", "xdg-mime"};

// Without xdg-utils the installed programs decide: a browser takes https but not mailto, the
// browser variable counts only if its program is found, and kde-open5 counts under KDE but not
// under GNOME. Handlers alone are not enough, as nothingToOpenWith shows. invalidAddress differs
// from the first row in its URL only, so the malformed host is what stops it.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopUrlHandlerTest,
    testing::Values(
        HandlerCase{"webWithDefaultBrowser", xdgUtils, {"https"}, "", "", "https://corvel.app/rate", true},
        HandlerCase{"webWithoutDefaultBrowser", xdgUtils, {"mailto"}, "", "", "https://corvel.app/rate", false},
        HandlerCase{"mailWithMailProgram", xdgUtils, {"mailto"}, "", "", "mailto:help@corvel.app", true},
        HandlerCase{"mailWithoutMailProgram", xdgUtils, {"http", "https"}, "", "", "mailto:help@corvel.app", false},
        HandlerCase{"fileWithXdgOpen", xdgUtils, {}, "", "", "file:///tmp/picture.png", true},
        HandlerCase{"registeredScheme", xdgUtils, {"snapchat"}, "", "", "snapchat://app", true},
        HandlerCase{"nothingToOpenWith", {}, {"https", "mailto"}, "", "", "https://corvel.app/rate", false},
        HandlerCase{"mailWithoutXdgOpen", {"firefox"}, {}, "", "", "mailto:help@corvel.app", false},
        HandlerCase{"browserFoundWithoutXdgOpen", {"firefox"}, {}, "", "", "https://corvel.app/rate", true},
        HandlerCase{"browserVariable", {"my-browser"}, {}, "my-browser", "", "https://corvel.app/rate", true},
        HandlerCase{"browserVariableNotInstalled", {}, {}, "my-browser", "", "https://corvel.app/rate", false},
        HandlerCase{"desktopLauncher", {"kde-open5"}, {}, "", "KDE", "mailto:help@corvel.app", true},
        HandlerCase{"otherDesktopsLauncher", {"kde-open5"}, {}, "", "GNOME", "mailto:help@corvel.app", false},
        HandlerCase{"invalidAddress", xdgUtils, {"https"}, "", "", "https://exa mple.org", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DesktopUrlOpenerTest, AHandOverTheDesktopRefusesMakesItsSchemeUnhandled)
{
    RecordingDesktop recording;
    recording.handOverSucceeds = false;
    // No schemes are passed, so nothing is known about mailto yet and canOpen starts out true.
    DesktopUrlOpener opener(settingsFolder, recording.desktop(QString()));
    ASSERT_TRUE(opener.canOpen(QUrl("mailto:help@corvel.app")));

    // The first hand-over already answers that nothing took it.
    EXPECT_FALSE(openAndWait(opener, QUrl("mailto:help@corvel.app")));

    EXPECT_EQ(recording.handed.size(), 1u);
    // The refusal is remembered for the scheme, not the address: another mailto URL is refused
    // too, while https is unaffected.
    EXPECT_FALSE(opener.canOpen(QUrl("mailto:other@corvel.app")));
    EXPECT_TRUE(opener.canOpen(QUrl("https://corvel.app")));
    // xdg-mime would still name a mailto handler, but the earlier refusal outweighs it, so the
    // count of hand-overs stays at one.
    EXPECT_FALSE(openAndWait(opener, QUrl("mailto:help@corvel.app")));
    EXPECT_EQ(recording.handed.size(), 1u);
}

// xdg-mime may take seconds: nothing waits for it on the main thread. canOpen answers at once (a scheme not
// asked yet counts as handled) and open hands over only once xdg-mime has answered, each time asking again,
// so a mail program removed since the last answer shows in the first open's answer.
TEST(DesktopUrlOpenerTest, NeverWaitsForXdgMimeAndAsksItAgainBeforeEachHandOver)
{
    RecordingDesktop recording;
    recording.holdAnswers = true;
    // holdAnswers is set before this because construction already puts the mailto question, and
    // that one has to be held as well.
    DesktopUrlOpener opener(settingsFolder, recording.desktop(QString()), {"mailto"});
    const QUrl mail("mailto:help@corvel.app");

    EXPECT_TRUE(opener.canOpen(mail));
    std::vector<bool> answers;
    // Two opens arrive while the first question is unanswered; both have to wait for it without
    // putting another.
    opener.open(mail, [&](bool opened) { answers.push_back(opened); });
    opener.open(mail, [&](bool opened) { answers.push_back(opened); });
    runMainQueueFor(std::chrono::milliseconds(10));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(recording.handed.empty());
    // One question on its way at a time.
    EXPECT_EQ(recording.queries.size(), 1);

    // holdAnswers is still on, so a further question would never be answered: this one release has
    // to settle both opens.
    recording.answerHeld();
    ASSERT_TRUE(runMainQueueUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(recording.handed.size(), 2u);

    // The mail program is removed: canOpen still says what it last heard, the next open finds out.
    recording.holdAnswers = false;
    // With holding switched off, the question put by the next open is answered through the main
    // queue without a release.
    recording.defaultHandlers.removeAll("mailto");
    EXPECT_TRUE(opener.canOpen(mail));
    EXPECT_FALSE(openAndWait(opener, mail));
    EXPECT_EQ(recording.handed.size(), 2u);
    // The failed open also updated what canOpen reports, which was still true just before it.
    EXPECT_FALSE(opener.canOpen(mail));

    // Installed again: the next open finds it, though canOpen had last heard of none.
    recording.defaultHandlers.append("mailto");
    EXPECT_TRUE(openAndWait(opener, mail));
    EXPECT_TRUE(opener.canOpen(mail));
}

// An opener dropped while xdg-mime has not answered yet calls nobody back.
TEST(DesktopUrlOpenerTest, AnAnswerAfterTheOpenerIsGoneReachesNobody)
{
    // Declared outside the inner block so that it outlives the opener and can still release the
    // held answer.
    RecordingDesktop recording;
    recording.holdAnswers = true;
    bool answered = false;
    {
        DesktopUrlOpener opener(settingsFolder, recording.desktop(QString()));
        opener.open(QUrl("mailto:help@corvel.app"), [&](bool) { answered = true; });
    }
    // Runs the callback the opener had passed in, now that the opener is destroyed; it must notice
    // this and neither hand over nor report.
    recording.answerHeld();
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(recording.handed.empty());
}

// The desktop's own program runner: the output comes on a later turn of the main queue, a failing program
// gives nothing, and dropping the desktop ends a program still running without its output.
TEST(DesktopProgramOutputTest, RunsWithoutBlockingAndEndsWithTheDesktop)
{
    const QString shell = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(shell.isEmpty());
    std::vector<QString> outputs;
    {
        DesktopUrlOpener::Desktop desktop = DesktopUrlOpener::Desktop::system();
        desktop.readProgramOutput(shell, {"-c", "echo handler.desktop"},
                                  [&](const QString& printed) { outputs.push_back(printed); });
        desktop.readProgramOutput(shell, {"-c", "echo partial; exit 3"},
                                  [&](const QString& printed) { outputs.push_back(printed); });
        EXPECT_TRUE(outputs.empty());
        ASSERT_TRUE(runMainQueueUntil([&] { return outputs.size() == 2; }));
        // The two programs run side by side and may finish in either order, so the outputs are
        // sorted, with the empty one first. Exit code 3 discards "partial" although it was
        // printed.
        std::ranges::sort(outputs);
        EXPECT_EQ(outputs, (std::vector<QString>{QString(), "handler.desktop\n"}));

        desktop.readProgramOutput(shell, {"-c", "sleep 30; echo late"},
                                  [&](const QString& printed) { outputs.push_back(printed); });
        // Gives the shell time to start, so that leaving the block meets a running program; its 30
        // seconds of sleep far outlast the test.
        runMainQueueFor(std::chrono::milliseconds(50));
    }
    runMainQueueFor(std::chrono::milliseconds(50));
    // Still two: the dropped program delivers neither its text nor an empty output.
    EXPECT_EQ(outputs.size(), 2u);
}

// started and handed are the complete expected records, so an empty list means that way must not
// be tried at all.
struct AppSettingsCase {
    const char* name;
    const char* currentDesktop;
    QStringList programs;
    bool startSucceeds;
    QStringList started;
    std::vector<QUrl> handed;
};

class DesktopAppSettingsTest : public testing::TestWithParam<AppSettingsCase> {};

TEST_P(DesktopAppSettingsTest, OpensThePrivacySettingsTheDesktopNamesElseTheSettingsFolder)
{
    const AppSettingsCase& row = GetParam();
    RecordingDesktop recording;
    recording.programs = row.programs;
    recording.startSucceeds = row.startSucceeds;
    DesktopUrlOpener opener(settingsFolder, recording.desktop(QString::fromLatin1(row.currentDesktop)));

    // Success is worked out from the row: a listed program that started, or a folder handed over.
    // In gnomeProgramThatDoesNotStart the start fails but the folder is handed over, so it is
    // true; in nothingToOpenTheFolderWith both lists are empty, so it is false.
    const bool settingsOpen = (!row.started.isEmpty() && row.startSucceeds) || !row.handed.empty();
    EXPECT_EQ(openAndWait(opener, QUrl("app-settings:")), settingsOpen);

    EXPECT_EQ(recording.started, row.started);
    EXPECT_EQ(recording.handed, row.handed);
}

// Built from settingsFolder, which has to stay defined above it: globals in one source file are
// initialised from top to bottom.
const QUrl folderUrl = QUrl::fromLocalFile(settingsFolder);
const QString privacyPage = QStringLiteral("/usr/bin/gnome-control-center privacy");

// currentDesktop may be a colon-separated list, and "ubuntu:GNOME" counts as GNOME. In
// otherDesktop the GNOME program is installed but must not be started, since the desktop's name
// decides first. The folder fallback needs something to open it with, here xdg-open.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopAppSettingsTest,
    testing::Values(
        AppSettingsCase{"gnome", "GNOME", {"gnome-control-center"}, true, {privacyPage}, {}},
        AppSettingsCase{"gnomeAmongOthers", "ubuntu:GNOME", {"gnome-control-center"}, true, {privacyPage}, {}},
        AppSettingsCase{"gnomeWithoutItsProgram", "GNOME", {"xdg-open"}, true, {}, {folderUrl}},
        AppSettingsCase{"gnomeProgramThatDoesNotStart",
                        "GNOME",
                        {"gnome-control-center", "xdg-open"},
                        false,
                        {privacyPage},
                        {folderUrl}},
        AppSettingsCase{"otherDesktop", "XFCE", {"gnome-control-center", "xdg-open"}, true, {}, {folderUrl}},
        AppSettingsCase{"noDesktop", "", {"xdg-open"}, true, {}, {folderUrl}},
        AppSettingsCase{"nothingToOpenTheFolderWith", "", {}, true, {}, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace DesktopUrlOpenerTests
