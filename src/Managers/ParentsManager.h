#pragma once

#include "Managers/LoggerManager.h"
#include "Managers/ObjectDatabase.h"
#include "Models/SelectedParent.h"

#include <expected>
#include <vector>

// The store of the parents the user accepted and the celebrities that became parents. It only grows;
// lists come back in the order the parents were stored. Main thread only.
class ParentsManager {
public:
    ParentsManager(ObjectDatabase& realm, LoggerManagerLogic& logger);
    // Over the process's object database.
    static ParentsManager& shared();

    // Every stored parent whose kind is "celebrity".
    std::vector<SelectedParent> storedCelebrityParents() const;
    // Every other stored parent: imported pictures and any other kind, the empty one included.
    std::vector<SelectedParent> storedPhotoParents() const;

    // What the screens tell the user when a parent they accepted could not be stored.
    static constexpr auto notSavedKey = "parents.error.notSaved";

    // Adds a new parent; a failed write is logged, returned, and the store keeps what it held.
    std::expected<void, DatabaseError> storeParentLocally(SelectedParent parent);

private:
    std::vector<SelectedParent> storedParents(bool celebrities) const;

    ObjectDatabase& m_realm;
    LoggerManagerLogic& m_logger;
};
