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
    // Whether the file opened as it was, for writing: not moved aside this run, not read only, not left for
    // memory. Only then does what the history lacks tell which files no record holds.
    bool openedWhole() const { return m_state == SqliteStore::State::writable; }

private:
    static ObjectDatabase openOrStartEmpty(const ObjectDatabase::Configuration& configuration,
                                           SqliteStore::State& state);

    SqliteStore::State m_state = SqliteStore::State::writable;
    ObjectDatabase m_realm;
};
