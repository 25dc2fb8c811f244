/*
 * Splits the single table of stored parents into celebrities and all others by filtering each
 * listing in memory, and adds each new parent in its own transaction.
 */
#include "Managers/ParentsManager.h"

#include "Managers/RealmManager.h"

#include <algorithm>

ParentsManager::ParentsManager(ObjectDatabase& realm, LoggerManagerLogic& logger)
    : m_realm(realm)
    , m_logger(logger)
{
}

ParentsManager& ParentsManager::shared()
{
    // Fetching the database here completes its singleton first, so it is destroyed after this one
    // and the reference stays valid.
    static ParentsManager instance(RealmManager::shared().realm(), LoggerManager::shared());
    return instance;
}

std::vector<SelectedParent> ParentsManager::storedCelebrityParents(Pictures pictures) const
{
    return storedParents(true, pictures);
}

std::vector<SelectedParent> ParentsManager::storedPhotoParents(Pictures pictures) const
{
    return storedParents(false, pictures);
}

SelectedParent ParentsManager::withPicture(SelectedParent parent) const
{
    // A parent without a row id has nothing to look up and comes back unchanged.
    if (parent.picture.isEmpty() && parent.rowId) {
        parent.picture = m_realm.selectedParentPicture(*parent.rowId).value_or(QByteArray());
    }
    return parent;
}

std::vector<SelectedParent> ParentsManager::storedParents(bool celebrities, Pictures pictures) const
{
    const QString celebrity = rawValue(SelectedParent::ParentType::celebrity);
    auto parents = m_realm.selectedParents(pictures == Pictures::read);
    // With `celebrities` false, an empty kind compares false and stays, while the celebrity kind
    // compares true and is erased.
    std::erase_if(parents,
                  [&](const SelectedParent& parent) { return (parent.parentTypeValue == celebrity) != celebrities; });
    return parents;
}

std::expected<void, DatabaseError> ParentsManager::storeParentLocally(SelectedParent parent)
{
    // The row id lands in this by-value copy, not in the caller's parent.
    auto written = m_realm.write([&](ObjectDatabase::WriteTransaction& transaction) { transaction.add(parent); });
    if (!written) {
        ManagerLog::write(m_logger, written.error().localizedDescription(), QStringLiteral("storeParentLocally(_:)"));
    }
    return written;
}
