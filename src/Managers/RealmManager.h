#pragma once

#include "Managers/ObjectDatabase.h"

// Opens the process's object database once and keeps the handle for the whole process. Used from the
// main thread only.
class RealmManager {
public:
    static constexpr int schemaVersion = 4;
    static constexpr auto fileName = "default.realm";

    // Opens the database at `filePath`. A file that cannot be opened is logged and moved aside with its
    // journal, and an empty database takes its place, so `realm()` is always usable.
    explicit RealmManager(const QString& filePath);
    // The instance on "default.realm" under the home folder.
    static RealmManager& shared();

    ObjectDatabase& realm() { return m_realm; }

private:
    static ObjectDatabase openOrStartEmpty(const ObjectDatabase::Configuration& configuration);

    ObjectDatabase m_realm;
};
