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
    static ParentsManager instance(RealmManager::shared().realm(), LoggerManager::shared());
    return instance;
}

std::vector<SelectedParent> ParentsManager::storedCelebrityParents() const
{
    return storedParents(true);
}

std::vector<SelectedParent> ParentsManager::storedPhotoParents() const
{
    return storedParents(false);
}

std::vector<SelectedParent> ParentsManager::storedParents(bool celebrities) const
{
    const QString celebrity = rawValue(SelectedParent::ParentType::celebrity);
    auto parents = m_realm.selectedParents();
    std::erase_if(parents,
                  [&](const SelectedParent& parent) { return (parent.parentTypeValue == celebrity) != celebrities; });
    return parents;
}

std::expected<void, DatabaseError> ParentsManager::storeParentLocally(SelectedParent parent)
{
    auto written = m_realm.write([&](ObjectDatabase::WriteTransaction& transaction) { transaction.add(parent); });
    if (!written) {
        ManagerLog::write(m_logger, written.error().localizedDescription(), QStringLiteral("storeParentLocally(_:)"));
    }
    return written;
}
