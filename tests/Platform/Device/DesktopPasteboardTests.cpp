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

    EXPECT_EQ(clipboardFormats(), (QStringList{"com.example.backgroundTopColor", "com.example.stickerImage"}));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("com.example.stickerImage"), "png bytes");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    pasteboard.setItems({});
    EXPECT_TRUE(clipboardFormats().isEmpty());
}

} // namespace
} // namespace DesktopPasteboardTests
