// Writes the local backend's pictures of one couple, as the app asks for them, for scripts/measure-baby-likeness.sh:
// each parent at most 520 pixels a side (as the app sends them), the "Generate" baby of each variant and the
// "GenerateFamily" picture made from it.
// Usage: corvel_baby_pictures <first parent> <second parent> <folder>
//   writes <folder>/{boy,girl,boy-family,girl-family}.png

#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/LocalBackend/Functions/BabyPicture.h"
#include "Platform/LocalBackend/Functions/FamilyPortrait.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

constexpr int parentLongestSide = 520;

std::optional<QImage> parentPicture(const QString& file)
{
    const QImage picture(file);
    if (picture.isNull()) {
        std::fprintf(stderr, "%s cannot be read\n", qPrintable(file));
        return std::nullopt;
    }
    if (std::max(picture.width(), picture.height()) <= parentLongestSide) {
        return picture;
    }
    return picture.scaled(parentLongestSide, parentLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool save(const std::expected<QImage, AnyError>& picture, const QDir& folder, const QString& name)
{
    if (!picture) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(picture.error().localizedDescription()));
        return false;
    }
    return picture->save(folder.filePath(name + ".png"));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: corvel_baby_pictures <first parent> <second parent> <folder>\n");
        return 2;
    }
    const auto first = parentPicture(arguments[1]);
    const auto second = parentPicture(arguments[2]);
    const QDir folder(arguments[3]);
    if (!first || !second || !folder.mkpath(".")) {
        return 1;
    }
    const FaceTools tools{std::make_shared<DlibFaceDetector>(), std::make_shared<DlibFaceLandmarks>()};
    for (const auto& [tint, name] :
         {std::pair{BabyPicture::Variant::boy, "boy"}, std::pair{BabyPicture::Variant::girl, "girl"}}) {
        const auto baby = BabyPicture::baby(*first, *second, tint, tools);
        if (!save(baby, folder, name) ||
            !save(FamilyPortrait::family(*first, *second, *baby, tint, tools), folder, QString(name) + "-family")) {
            return 1;
        }
    }
    return 0;
}
