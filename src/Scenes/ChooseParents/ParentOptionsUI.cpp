/*
 * Turns stored parents into the options of one carousel: the newest entry of a section is found by
 * scanning the list from its end, and a photo and a celebrity parent become a fixed pair of
 * options.
 */
#include "Scenes/ChooseParents/ParentOptionsUI.h"

#include <algorithm>

QString ParentOptionsUI::title(ParentType type)
{
    return type == ParentType::celebrity ? QStringLiteral("chooseParents.options.celebrities")
                                         : QStringLiteral("chooseParents.options.photo");
}

std::vector<ParentOptionsUI::ParentOption>
ParentOptionsUI::sectionOptions(const std::optional<SelectedParent>& photo,
                                const std::optional<SelectedParent>& celebrity)
{
    // An absent parent still yields its option, with only the type set, so index 0 is the photo
    // and index 1 the celebrity in every result.
    ParentOption photoOption{.type = ParentType::photo};
    if (photo) {
        photoOption.picture = photo->picture;
        photoOption.description = photo->imgDescription;
    }
    ParentOption celebrityOption{.type = ParentType::celebrity};
    if (celebrity) {
        celebrityOption.picture = celebrity->picture;
        celebrityOption.description = celebrity->imgDescription;
        celebrityOption.license = celebrity->license;
    }
    return {photoOption, celebrityOption};
}

SelectedParent::ParentSection ParentOptionsUI::sectionOf(const SelectedParent& parent)
{
    return parent.parentSectionValue == rawValue(SelectedParent::ParentSection::bottom)
               ? SelectedParent::ParentSection::bottom
               : SelectedParent::ParentSection::top;
}

std::optional<SelectedParent> ParentOptionsUI::lastInSection(const std::vector<SelectedParent>& parents,
                                                             SelectedParent::ParentSection section)
{
    // For top A, bottom B, top C, the reverse search gives C for top and B for bottom; an empty
    // list gives none.
    const auto last = std::ranges::find_if(parents.rbegin(), parents.rend(), [section](const SelectedParent& parent) {
        return sectionOf(parent) == section;
    });
    // The match is copied, so the result outlives the list.
    return last == parents.rend() ? std::nullopt : std::optional(*last);
}
