/*
 * Checks what DesktopPasteboard puts on the real Qt clipboard and that FakePasteboard ends up
 * holding the same. Both tests work on the one clipboard of the process, which keeps its contents
 * from test to test, so each writes to it before reading it back.
 */
#include "Fakes/FakeSharingPlatform.h"
#include "Platform/Device/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace DesktopPasteboardTests {
namespace {

QStringList clipboardFormats()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data == nullptr ? QStringList() : data->formats();
}

TEST(DesktopPasteboardTest, TheClipboardHoldsTheFirstItemAloneAndEarlierContentsAreGone)
{
    QGuiApplication::clipboard()->setText("earlier text");
    DesktopPasteboard pasteboard;

    pasteboard.setItems({{{"com.example.stickerImage", "png bytes"}, {"com.example.backgroundTopColor", "#FF0000"}},
                         {{"public.text", "second item"}}});

    // The formats are expected in alphabetical order, not in the order the item lists them.
    EXPECT_EQ(clipboardFormats(), (QStringList{"com.example.backgroundTopColor", "com.example.stickerImage"}));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("com.example.stickerImage"), "png bytes");
    // Empty text shows two things: "earlier text" is gone, and the second item's public.text was
    // not merged in.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // An empty list clears the clipboard; it does not leave the last item standing.
    pasteboard.setItems({});
    EXPECT_TRUE(clipboardFormats().isEmpty());
}

// What the clipboard holds, read back as the one pasteboard item it is; none when it is empty.
std::vector<Pasteboard::Item> clipboardItems()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Gives no item at all, not one empty item, so that it equals the fake's list after
    // setItems({}).
    if (data == nullptr || data->formats().isEmpty()) {
        return {};
    }
    Pasteboard::Item item;
    for (const QString& format : data->formats()) {
        item.insert(format, data->data(format));
    }
    return {item};
}

// The tests' pasteboard keeps exactly what the desktop's clipboard keeps, so a test on it sees what a user
// could paste.
TEST(DesktopPasteboardTest, TheFakeHoldsWhatTheClipboardHolds)
{
    const std::vector<std::vector<Pasteboard::Item>> table{
        {},
        {{{"public.png", "png bytes"}}},
        {{{"com.example.stickerImage", "png bytes"}, {"com.example.backgroundTopColor", "#FF0000"}},
         {{"public.text", "second item"}},
         {{"public.url", "third item"}}},
    };
    for (const auto& items : table) {
        DesktopPasteboard desktop;
        FakePasteboard fake;
        // Starts the fake with an old item, so the row with no items passes only if setItems
        // replaces what was there.
        fake.items = {{{"public.text", "earlier"}}};
        desktop.setItems(items);
        fake.setItems(items);
        EXPECT_EQ(fake.items, clipboardItems()) << items.size() << " items";
    }
}

} // namespace
} // namespace DesktopPasteboardTests
