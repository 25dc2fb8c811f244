#include "Platform/Device/UrlOpener.h"

#include <gtest/gtest.h>

namespace DesktopUrlOpenerTests {
namespace {

// The desktop opener over a recording desktop: what it hands to the desktop's URL handler and which
// programs it starts. `programs` are the ones on the search path; xdg-mime names a default application for
// each of `defaultHandlers`.
struct RecordingDesktop {
    DesktopUrlOpener::Desktop desktop(QString currentDesktop)
    {
        return {
            .openUrl =
                [this](const QUrl& url) {
                    handed.push_back(url);
                    return handOverSucceeds;
                },
            .startProgram =
                [this](const QString& program, const QStringList& arguments) {
                    started.push_back(program + ' ' + arguments.join(' '));
                    return startSucceeds;
                },
            .readProgramOutput =
                [this](const QString& program, const QStringList& arguments) {
                    queries.push_back(program + ' ' + arguments.join(' '));
                    const QString scheme = arguments.value(2).section('/', 1);
                    return defaultHandlers.contains(scheme) ? scheme + "-handler.desktop\n" : QString();
                },
            .findProgram =
                [this](const QString& name) { return programs.contains(name) ? "/usr/bin/" + name : QString(); },
            .currentDesktop = std::move(currentDesktop),
            .browserVariable = browserVariable,
        };
    }

    QStringList programs{"xdg-open", "xdg-mime"};
    QStringList defaultHandlers{"http", "https", "mailto"};
    QString browserVariable;
    bool startSucceeds = true;
    bool handOverSucceeds = true;
    QStringList queries;
    std::vector<QUrl> handed;
    QStringList started;
};

const QString settingsFolder = QStringLiteral("/home/someone/corvel/Settings");

TEST(DesktopUrlOpenerTest, OpensWebMailFilesAndSettingsAndNeverHandsAnUnhandledSchemeToTheDesktop)
{
    RecordingDesktop recording;
    DesktopUrlOpener opener(settingsFolder, recording.desktop(QString()));
    for (const char* address : {"https://corvel.app/terms", "http://example.org", "mailto:help@corvel.app",
                                "file:///tmp/picture.png", "app-settings:"}) {
        EXPECT_TRUE(opener.canOpen(QUrl(address))) << address;
    }
    const QUrl stories("instagram-stories://share?source_application=4829105736218840");
    EXPECT_FALSE(opener.canOpen(stories));
    EXPECT_FALSE(opener.canOpen(QUrl("snapchat://app")));
    EXPECT_TRUE(recording.queries.contains("/usr/bin/xdg-mime query default x-scheme-handler/snapchat"));

    opener.open(stories);
    opener.openInApp(QUrl("tiktok://app"));
    EXPECT_TRUE(recording.handed.empty());

    opener.open(QUrl("https://corvel.app/terms"));
    opener.openInApp(QUrl("https://corvel.app/privacy"));
    EXPECT_EQ(recording.handed,
              (std::vector<QUrl>{QUrl("https://corvel.app/terms"), QUrl("https://corvel.app/privacy")}));

    // A scheme whose handler was registered with the desktop is handed on.
    opener.addHandledScheme("Instagram-Stories");
    ASSERT_TRUE(opener.canOpen(stories));
    opener.open(stories);
    EXPECT_EQ(recording.handed.back(), stories);
    EXPECT_TRUE(recording.started.isEmpty());
}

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
    DesktopUrlOpener opener(settingsFolder, recording.desktop(QString::fromLatin1(row.currentDesktop)));

    EXPECT_EQ(opener.canOpen(QUrl(row.url)), row.canOpen);
    opener.open(QUrl(row.url));
    EXPECT_EQ(recording.handed.size(), row.canOpen ? 1u : 0u);
}

const QStringList xdgUtils{"xdg-open", "xdg-mime"};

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
    DesktopUrlOpener opener(settingsFolder, recording.desktop(QString()));
    ASSERT_TRUE(opener.canOpen(QUrl("mailto:help@corvel.app")));

    opener.open(QUrl("mailto:help@corvel.app"));

    EXPECT_EQ(recording.handed.size(), 1u);
    EXPECT_FALSE(opener.canOpen(QUrl("mailto:other@corvel.app")));
    EXPECT_TRUE(opener.canOpen(QUrl("https://corvel.app")));
    opener.open(QUrl("mailto:help@corvel.app"));
    EXPECT_EQ(recording.handed.size(), 1u);
}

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

    opener.open(QUrl("app-settings:"));

    EXPECT_EQ(recording.started, row.started);
    EXPECT_EQ(recording.handed, row.handed);
}

const QUrl folderUrl = QUrl::fromLocalFile(settingsFolder);
const QString privacyPage = QStringLiteral("/usr/bin/gnome-control-center privacy");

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
