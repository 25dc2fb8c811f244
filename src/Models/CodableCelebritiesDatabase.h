#pragma once

#include "Models/CodableCelebrity.h"

#include <QByteArray>

#include <vector>

// The downloaded catalogue document: its celebrities in document order. A document that breaks any rule
// of the records is refused whole.
struct CodableCelebritiesDatabase {
    std::vector<CodableCelebrity> celebrities;

    static CodableCelebritiesDatabase fromJson(const JsonObject& object);
    // Decodes the document's bytes with the default settings: keys as they are.
    static Decoded<CodableCelebritiesDatabase> decode(const QByteArray& document);

    friend bool operator==(const CodableCelebritiesDatabase&, const CodableCelebritiesDatabase&) = default;
};
