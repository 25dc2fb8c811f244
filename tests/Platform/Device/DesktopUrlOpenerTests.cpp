#include "Platform/Device/UrlOpener.h"

#include <gtest/gtest.h>

namespace DesktopUrlOpenerTests {
namespace {

// The desktop opener over a recording desktop: what it hands to the desktop's URL handler and which
// programs it starts. `programs` are the ones on the search path.
struct RecordingDesktop {
    DesktopUrlOpener::Desktop desktop(QString currentDesktop)
    {
        return {
            .openUrl = [this](const QUrl& url) { handed.push_back(url); },
            .startProgram =
                [this](const QString& program, const QStringList& arguments) {
                    started.push_back(program + ' ' + arguments.join(' '));
                    return startSucceeds;
                },
            .findProgram =
                [this](const QString& name) { return programs.contains(name) ? "/usr/bin/" + name : QString(); },
            .currentDesktop = std::move(currentDesktop),
        };
    }

    QStringList programs;
    bool startSucceeds = true;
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
        AppSettingsCase{"gnomeWithoutItsProgram", "GNOME", {}, true, {}, {folderUrl}},
        AppSettingsCase{
            "gnomeProgramThatDoesNotStart", "GNOME", {"gnome-control-center"}, false, {privacyPage}, {folderUrl}},
        AppSettingsCase{"otherDesktop", "XFCE", {"gnome-control-center"}, true, {}, {folderUrl}},
        AppSettingsCase{"noDesktop", "", {}, true, {}, {folderUrl}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace DesktopUrlOpenerTests
