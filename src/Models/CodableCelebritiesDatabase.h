#pragma once

#include "Models/CodableCelebrity.h"

#include <QByteArray>

#include <vector>

// The downloaded catalogue document: its celebrities in document order. A document that breaks any rule
// of the records is refused whole, and so is one past the bounds below.
struct CodableCelebritiesDatabase {
    // Bounds of outside input, far above a real catalogue (a few hundred celebrities of two or three
    // pictures, about 400 bytes each) and low enough that the largest accepted document is decoded and
    // stored in a moment on the main thread, which the launch waits on.
    static constexpr std::size_t maxCelebrities = 5'000;
    static constexpr std::size_t maxPictures = 25'000;
    static constexpr qsizetype maxDocumentBytes = 8 * 1024 * 1024;

    std::vector<CodableCelebrity> celebrities;

    static CodableCelebritiesDatabase fromJson(const JsonObject& object);
    // Decodes the document's bytes with the default settings: keys as they are.
    static Decoded<CodableCelebritiesDatabase> decode(const QByteArray& document);

    friend bool operator==(const CodableCelebritiesDatabase&, const CodableCelebritiesDatabase&) = default;
};
