#pragma once

#include "Managers/ObjectDatabase.h"
#include "Managers/ObjectDatabaseSchema.h"

// Opens the process's object database once and keeps the handle for the whole process. Used from the
// main thread only.
class RealmManager {
public:
    static constexpr int schemaVersion = ObjectDatabaseSchema::currentVersion;
    static constexpr auto fileName = "default.realm";

    // Opens the database at `filePath`, so that `realm()` is always usable: a damaged file is moved aside
    // with its journal and a new one keeps what still reads of it; a file that cannot be written, or that a
    // newer version wrote, stays as it is (read as it is, or the objects live in memory) and the user is told.
    explicit RealmManager(const QString& filePath);
    // The instance on "default.realm" under the home folder.
    static RealmManager& shared();

    ObjectDatabase& realm() { return m_realm; }

private:
    static ObjectDatabase openOrStartEmpty(const ObjectDatabase::Configuration& configuration);

    ObjectDatabase m_realm;
};
