#pragma once

#include "Models/BabyMediaPaths.h"
#include "Models/Gender.h"
#include "Platform/Foundation/Date.h"

#include <QString>

#include <cstdint>
#include <optional>

// One generated baby with up to four variants. Stored in the object database; `rowId` is set once it is
// stored, and an object without one is an unmanaged copy.
struct GeneratedBaby {
    std::optional<std::int64_t> rowId{};
    QString uid;
    Date createdAt = DateTime::now();
    QString firstParent{};
    QString secondParent{};
    std::optional<QString> firstParentDescription{};
    std::optional<QString> secondParentDescription{};
    std::optional<BabyMediaPaths> boy{};
    std::optional<BabyMediaPaths> girl{};
    std::optional<BabyMediaPaths> boyandfamily{};
    std::optional<BabyMediaPaths> girlandfamily{};
    QString genderValue{};

    // The variant it was first generated as; a stored value that names no variant reads as boy.
    Gender gender() const { return fromRawValue<Gender>(genderValue).value_or(Gender::boy); }
    void setGender(Gender value) { genderValue = rawValue(value); }

    std::optional<BabyMediaPaths>& media(Gender variant);
    const std::optional<BabyMediaPaths>& media(Gender variant) const;

    friend bool operator==(const GeneratedBaby&, const GeneratedBaby&) = default;
};
