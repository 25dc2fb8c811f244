/*
 * Checks how a mail draft becomes a mailto URL and how the desktop composer passes that URL to a
 * fake opener. The MailDrafts tests look at the URL alone. The composer tests go through compose,
 * whose answer arrives on a later turn of the main queue, so composeAndWait has to run that queue
 * before there is a result to compare.
 */
#include "Fakes/FakeUrlOpener.h"
#include "Platform/Device/MailComposer.h"
#include "TestSupport.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace DesktopMailComposerTests {
namespace {

QString bodyOf(const QUrl& url)
{
    return QUrlQuery(url).queryItemValue("body", QUrl::FullyDecoded);
}

TEST(MailDraftsTest, MailtoKeepsSubjectAndBodyWhole)
{
    // The subject and body hold characters that have a meaning in a URL: a bare & would end the
    // subject at "Q", and a bare # would start the fragment and cut the body short.
    const QUrl url =
        MailDrafts::mailtoUrl({{"a@example.org", "b@example.org"}, "Q&A = 1+1?", "line one\nline #2", false});
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "a@example.org,b@example.org");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Q&A = 1+1?");
    EXPECT_EQ(bodyOf(url), "line one\nline #2");
}

TEST(MailDraftsTest, AnHtmlBodyGoesAsTheTextItShows)
{
    // In the first row the empty paragraph adds no line and the last one leaves no trailing
    // newline, so two filled paragraphs and two breaks give four lines.
    const std::vector<std::pair<QString, QString>> table{
        {"<p>Hello Corvel team,</p><p></p><p>App version: 2.1<br>Device: PC<br>User id: -</p>",
         "Hello Corvel team,\nApp version: 2.1\nDevice: PC\nUser id: -"},
        {"Tom &amp; Ann &lt;3 <b>bold</b>", "Tom & Ann <3 bold"},
        {"plain, no markup", "plain, no markup"},
    };
    for (const auto& [html, text] : table) {
        EXPECT_EQ(bodyOf(MailDrafts::mailtoUrl({{"help@corvel.app"}, "Hi", html, true})), text) << html.toStdString();
    }
    // A body not marked as HTML keeps what looks like markup.
    EXPECT_EQ(bodyOf(MailDrafts::mailtoUrl({{"help@corvel.app"}, "Hi", "<p>x</p>", false})), "<p>x</p>");
}

// Composes the draft and waits for the composer's answer.
bool composeAndWait(DesktopMailComposer& composer, const MailDraft& draft)
{
    // Stays empty until the callback runs, which tells "no answer yet" from an answer of false.
    std::optional<bool> composing;
    composer.compose(draft, [&](bool taken) { composing = taken; });
    EXPECT_FALSE(composing.has_value()) << "answered inside the call";
    EXPECT_TRUE(runMainQueueUntil([&] { return composing.has_value(); }));
    return composing.value_or(false);
}

// The answer comes from the desktop's mail program as xdg-mime names it when the draft is handed over; from
// then on canSendMail says the same.
TEST(DesktopMailComposerTest, SendsThroughTheDesktopMailProgramOnlyWhenThereIsOne)
{
    for (const bool hasMailProgram : {true, false}) {
        const auto opener = std::make_shared<FakeUrlOpener>();
        if (!hasMailProgram) {
            opener->handledSchemes.remove("mailto");
        }
        DesktopMailComposer composer(opener);

        EXPECT_EQ(composeAndWait(composer, {{"help@corvel.app"}, "Hi", "<p>Body</p>", true}), hasMailProgram);

        EXPECT_EQ(composer.canSendMail(), hasMailProgram);
        if (hasMailProgram) {
            // Asserted, not expected, because front() on an empty list would be undefined
            // behaviour.
            ASSERT_EQ(opener->opened.size(), 1u);
            EXPECT_EQ(opener->opened.front().path(), "help@corvel.app");
            EXPECT_EQ(bodyOf(opener->opened.front()), "Body");
        } else {
            EXPECT_TRUE(opener->opened.empty());
        }
    }
}

TEST(DesktopMailComposerTest, AMailProgramThatDoesNotStartIsSaidAtOnceAndMeansNoneFromThenOn)
{
    const auto opener = std::make_shared<FakeUrlOpener>();
    // The scheme stays among the handled ones, so canSendMail starts out true and it is the failed
    // start alone that turns it false.
    opener->failingSchemes.insert("mailto");
    DesktopMailComposer composer(opener);
    ASSERT_TRUE(composer.canSendMail());

    EXPECT_FALSE(composeAndWait(composer, {{"help@corvel.app"}, "Hi", "Body", false}));

    EXPECT_FALSE(composer.canSendMail());
    EXPECT_TRUE(opener->opened.empty());
}

} // namespace
} // namespace DesktopMailComposerTests
