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

    // Whether a listing reads every parent's picture with it, or leaves the pictures for `picture` to read
    // one by one: the table only grows, and a caller that shows a few of its parents reads only theirs.
    enum class Pictures { read, leftOut };

    // Every stored parent whose kind is "celebrity".
    std::vector<SelectedParent> storedCelebrityParents(Pictures pictures = Pictures::read) const;
    // Every other stored parent: imported pictures and any other kind, the empty one included.
    std::vector<SelectedParent> storedPhotoParents(Pictures pictures = Pictures::read) const;
    // The parent with its picture, read from the store when its listing left it out.
    SelectedParent withPicture(SelectedParent parent) const;

    // What the screens tell the user when a parent they accepted could not be stored.
    static constexpr auto notSavedKey = "parents.error.notSaved";

    // Adds a new parent; a failed write is logged, returned, and the store keeps what it held.
    std::expected<void, DatabaseError> storeParentLocally(SelectedParent parent);

private:
    std::vector<SelectedParent> storedParents(bool celebrities, Pictures pictures) const;

    ObjectDatabase& m_realm;
    LoggerManagerLogic& m_logger;
};
