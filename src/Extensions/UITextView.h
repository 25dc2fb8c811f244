#pragma once

#include "Extensions/AttributedString.h"

#include <QString>

#include <utility>
#include <vector>

class QTextBrowser;
class QTextDocument;

namespace UITextView {

// Lays the attributed text into the document, every paragraph with the given alignment.
void setAttributedText(QTextDocument& document, const AttributedString& text, Qt::Alignment alignment);

// Turns the first occurrence of each phrase into an underlined link to its address (a phrase that does not
// occur is skipped), centres the text in the view's font and colour, stops editing and scrolling and keeps
// the view's height fitted to its text at whatever width it is laid out.
void addHyperlinks(QTextBrowser& textView, const std::vector<std::pair<QString, QString>>& links);

} // namespace UITextView
