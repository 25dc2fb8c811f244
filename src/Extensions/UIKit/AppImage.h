/*
 * Ties each image case to the name it is loaded by, and declares the functions that sort the cases
 * and load them. The name comes from the table below, so a case can be renamed in code without
 * touching the asset.
 */
#pragma once

#include "Platform/Foundation/AssetImage.h"
#include "Platform/Json/RawValues.h"

// The images the screens and records ask for by case; the raw value is the asset's name.
enum class AppImage {
    xmark,
    checkmark,
    picturesIllustration,
    celebsIllustration,
    labIllustration,
    resultsPlaceholder,
    person,
    plus,
    hearts,
    girl,
    boy,
    child,
    mother,
    father,
    parent,
    grandMother,
    grandFather,
    grandParent,
    pet,
    celebrity,
    snapchat,
    tiktok,
    instagram,
    download,
    shareMore,
    logo,
};

// A new case needs an entry here as well as in the enum, since the compiler does not compare the
// two lists.
template <> struct RawValues<AppImage> {
    // Asset names put underscores where the cases use capitals: shareMore is "share_more". The
    // array's type is deduced from the entries, so they must all be pairs of a case and a string
    // literal.
    static constexpr std::array entries{
        std::pair{AppImage::xmark, "xmark"},
        std::pair{AppImage::checkmark, "checkmark"},
        std::pair{AppImage::picturesIllustration, "pictures_illustration"},
        std::pair{AppImage::celebsIllustration, "celebs_illustration"},
        std::pair{AppImage::labIllustration, "lab_illustration"},
        std::pair{AppImage::resultsPlaceholder, "results_placeholder"},
        std::pair{AppImage::person, "person"},
        std::pair{AppImage::plus, "plus"},
        std::pair{AppImage::hearts, "hearts"},
        std::pair{AppImage::girl, "girl"},
        std::pair{AppImage::boy, "boy"},
        std::pair{AppImage::child, "child"},
        std::pair{AppImage::mother, "mother"},
        std::pair{AppImage::father, "father"},
        std::pair{AppImage::parent, "parent"},
        std::pair{AppImage::grandMother, "grand_mother"},
        std::pair{AppImage::grandFather, "grand_father"},
        std::pair{AppImage::grandParent, "grand_parent"},
        std::pair{AppImage::pet, "pet"},
        std::pair{AppImage::celebrity, "celebrity"},
        std::pair{AppImage::snapchat, "snapchat"},
        std::pair{AppImage::tiktok, "tiktok"},
        std::pair{AppImage::instagram, "instagram"},
        std::pair{AppImage::download, "download"},
        std::pair{AppImage::shareMore, "share_more"},
        std::pair{AppImage::logo, "logo"},
    };
};

namespace AppImages {

// True for the cases loaded as system symbols instead of from the app's own assets.
bool isSystemSymbol(AppImage image);
// True for the cases that uiImage returns in template form.
bool isTemplate(AppImage image);
// The image of a case, in template form where the case asks for it; an empty image when it is missing.
AssetImage uiImage(AppImage image);

} // namespace AppImages
