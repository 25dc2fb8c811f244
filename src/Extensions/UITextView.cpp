/*
 * Writes attributed text into a Qt document run by run, and uses that to turn the plain text of a
 * text browser into centred text with links. addHyperlinks takes text, colour and font from the
 * view, marks up a copy, replaces the document's content with it and then ties the view's height
 * to the document's layout. Call it once for a view, as each call connects another click handler.
 */
#include "Extensions/UITextView.h"

#include "Platform/PlatformSet.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace UITextView {

namespace {

// Each key fixes the type its value must hold: std::get throws when the value holds another one.
QTextCharFormat charFormat(const Attributes& attributes)
{
    QTextCharFormat format;
    for (const auto& [key, value] : attributes) {
        switch (key) {
        case AttributeKey::font:
            format.setFont(std::get<QFont>(value));
            break;
        case AttributeKey::foregroundColor:
            format.setForeground(std::get<QColor>(value));
            break;
        case AttributeKey::link:
            format.setAnchor(true);
            format.setAnchorHref(std::get<QUrl>(value).toString());
            break;
        case AttributeKey::underlineStyle:
            format.setFontUnderline(std::get<int>(value) != 0);
            break;
        }
    }
    return format;
}

} // namespace

void setAttributedText(QTextDocument& document, const AttributedString& text, Qt::Alignment alignment)
{
    document.clear();
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    block.setAlignment(alignment);
    // Set while the document is one empty block: line breaks in the inserted text open further
    // blocks, which take over this format and so its alignment.
    cursor.setBlockFormat(block);
    for (const AttributedString::Run& run : text.runs()) {
        // Inserted as plain characters: outside text never turns into markup.
        cursor.insertText(text.string().mid(run.location, run.length), charFormat(run.attributes));
    }
}

void addHyperlinks(QTextBrowser& textView, const std::vector<std::pair<QString, QString>>& links)
{
    textView.setReadOnly(true);
    // Links go to the application that handles them, as the platform's text view does.
    textView.setOpenLinks(false);
    QObject::connect(&textView, &QTextBrowser::anchorClicked, &textView,
                     [](const QUrl& url) { PlatformSet::current().urlOpener->open(url); });
    textView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QColor textColor = textView.palette().color(QPalette::Text);
    QPalette palette = textView.palette();
    palette.setColor(QPalette::Link, textColor);
    textView.setPalette(palette);

    AttributedString text(textView.toPlainText());
    for (const auto& [phrase, address] : links) {
        const std::vector<TextRange> found = String::ranges(text.string(), phrase);
        if (phrase.isEmpty() || found.empty()) {
            continue;
        }
        // In "Terms and Privacy" the phrase "Privacy" gives location 10 and length 7. The
        // underline needs its own attribute because charFormat makes a link an anchor and nothing
        // more.
        text.addAttribute(found.front().location, found.front().length, AttributeKey::link, QUrl(address));
        text.addAttribute(found.front().location, found.front().length, AttributeKey::underlineStyle, 1);
    }
    text.addAttribute(0, text.string().size(), AttributeKey::foregroundColor,
                      textColor.isValid() ? textColor : QColor(Qt::white));
    text.addAttribute(0, text.string().size(), AttributeKey::font, textView.font());
    setAttributedText(*textView.document(), text, Qt::AlignHCenter);

    // The view lays its text out again at each new width; its height follows on every pass, so a narrower or
    // wider window neither cuts the text nor leaves a gap under it.
    const auto fitHeight = [view = &textView] {
        // Rounded up so that no part of the last line is cut: a text 40.3 high in a frame 1 wide
        // gives 41 + 2 = 43.
        view->setFixedHeight(qCeil(view->document()->size().height()) + 2 * view->frameWidth());
    };
    QObject::connect(textView.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     &textView, fitHeight);
    // Wraps the text at the present width before the first fit. The direct call after it sets the
    // height even when the layout reports no change of size.
    textView.document()->setTextWidth(textView.viewport()->width());
    fitHeight();
}

} // namespace UITextView
