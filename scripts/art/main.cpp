// Makes the bundled art from code: the drawn celebrity catalogue and the welcome screen's example video
// (two drawn parents and their baby, made by the local backend's own baby picture and written by the
// app's own morphing-video writer). Run through scripts/make-art.sh.

#include "Celebrities.h"

#include "Extensions/UIKit/MorphingVideoWriter.h"
#include "Platform/Device/Console.h"
#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/LocalBackend/Functions/BabyPicture.h"
#include "Platform/Logging/SpdlogLogLibrary.h"
#include "Platform/Video/FfmpegVideoEncoder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

constexpr auto license = "CC0 1.0";
constexpr auto author = "Corvel illustrators";
// The example video's parents, by name in the catalogue.
constexpr auto exampleMother = "Juniper Hale";
constexpr auto exampleFather = "Leif Arnesen";
constexpr double exampleSeconds = 3.0;

// Turns a name into an ASCII file stem. Form D splits an accented letter into its base letter and
// a combining mark, and the mark fails the letter test, so "Zoë Lind-Ray" becomes "zoe-lind-ray".
// A letter without a decomposition is dropped whole: "Bjørn" gives "bjrn". The stem names the
// picture, so two celebrities need different stems.
QString fileStem(const QString& name)
{
    QString stem;
    for (const QChar c : name.normalized(QString::NormalizationForm_D).toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            stem += c;
        } else if (c == ' ' || c == '-') {
            stem += '-';
        }
    }
    return stem;
}

// True only if the file opens and takes the full byte count; a failed write returns -1, which
// matches no size. WriteOnly truncates a file that is already there.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Draws every celebrity into <folder>/pictures and writes <folder>/export_corvel.json; pictures of earlier
// catalogues are removed.
int writeCatalogue(const QString& folder)
{
    QDir pictures(QDir(folder).filePath("pictures"));
    pictures.mkpath(".");
    // Done before drawing, because a celebrity who goes from one picture to two changes from
    // "stem.png" to "stem-1.png" and "stem-2.png", and the old name would stay behind.
    for (const QString& old : pictures.entryList({"*.png"}, QDir::Files)) {
        pictures.remove(old);
    }
    nlohmann::json celebrities = nlohmann::json::array();
    DlibFaceDetector detector;
    for (const DrawnCelebrity& celebrity : drawnCelebrities()) {
        const QString stem = fileStem(celebrity.name);
        std::vector<std::pair<PortraitLook, double>> variants;
        // The plainer variant goes in first, so it gets index 0 and the lower score: a score of
        // 8.0 gives 7.75 for it and 8.0 for the full look. darker(115) divides the backdrop's
        // brightness by 1.15.
        if (celebrity.twoPictures) {
            PortraitLook plainer = celebrity.look;
            plainer.smile = 0.2;
            plainer.backdrop = plainer.backdrop.darker(115);
            variants.emplace_back(plainer, celebrity.aestheticScore - 0.25);
        }
        variants.emplace_back(celebrity.look, celebrity.aestheticScore);
        nlohmann::json images = nlohmann::json::array();
        for (size_t index = 0; index < variants.size(); ++index) {
            const QImage portrait = drawPortrait(variants[index].first);
            // A failed detection, no face and several faces all end the run here, before the JSON
            // is written, so an existing export file keeps its content.
            const auto faces = detector.detectFaces(portrait);
            if (!faces || faces->size() != 1) {
                std::fprintf(stderr, "%s: the detector does not find exactly one face\n", qPrintable(celebrity.name));
                return 1;
            }
            // File names count from 1 while the "index" field below counts from 0: "stem-1.png"
            // has index 0.
            const QString file =
                variants.size() == 1 ? stem + ".png" : QStringLiteral("%1-%2.png").arg(stem).arg(index + 1);
            if (!portrait.save(pictures.filePath(file))) {
                return 1;
            }
            // The url is relative to the folder that holds the JSON file. nlohmann reads a braced
            // list as an object only when each element is a pair starting with a string, so keep
            // that shape.
            images.push_back({{"index", index},
                              {"url", ("pictures/" + file).toStdString()},
                              {"aestheticScore", variants[index].second},
                              {"license", {{"author", author}, {"licenseName", license}}}});
        }
        celebrities.push_back({{"name", celebrity.name.toStdString()},
                               {"imgDescription", celebrity.description.toStdString()},
                               {"imgs", images}});
    }
    const std::string text = nlohmann::json{{"celebrities", celebrities}}.dump(2) + "\n";
    return writeFile(QDir(folder).filePath("export_corvel.json"), QByteArray::fromStdString(text)) ? 0 : 1;
}

// The name must match the catalogue exactly; otherwise the result is a default look, whose colours
// are invalid.
PortraitLook lookOf(const char* name)
{
    for (const DrawnCelebrity& celebrity : drawnCelebrities()) {
        if (celebrity.name == QLatin1String(name)) {
            return celebrity.look;
        }
    }
    return {};
}

// The welcome screen's example: the two drawn parents morphing into their baby, as a generation does.
int writeExampleVideo(const QString& path)
{
    const QImage mother = drawPortrait(lookOf(exampleMother));
    const QImage father = drawPortrait(lookOf(exampleFather));
    const FaceTools tools{std::make_shared<DlibFaceDetector>(), std::make_shared<DlibFaceLandmarks>()};
    const auto baby = BabyPicture::baby(mother, father, BabyPicture::Variant::girl, tools);
    if (!baby) {
        std::fprintf(stderr, "%s\n", qPrintable(baby.error().localizedDescription()));
        return 1;
    }
    // The directory is deleted with its contents on return, so the finished video has to be copied
    // out before then. It is declared before the writer, whose callback refers to it, and so
    // outlives it.
    QTemporaryDir folder;
    const MorphingVideoWriter writer(
        std::make_shared<FfmpegVideoEncoderFactory>(), [&] { return std::optional(folder.path()); },
        std::make_shared<SpdlogLogLibrary>(folder.filePath("art.log")), std::make_shared<StandardConsole>());
    const auto video =
        writer.write("example", {Image(mother), Image(father), Image(*baby)}, std::nullopt, exampleSeconds);
    if (!video) {
        return 1;
    }
    // QFile::copy refuses to overwrite, so the old file goes first. The result of remove is
    // ignored because the file may not exist; if it could not be removed, the copy fails and gives
    // 1.
    QFile::remove(path);
    return QFile::copy(video->toLocalFile(), path) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The program name counts as the first argument, so three means one command and one path.
    if (arguments.size() == 3 && arguments[1] == "celebrities") {
        return writeCatalogue(arguments[2]);
    }
    if (arguments.size() == 3 && arguments[1] == "example-video") {
        return writeExampleVideo(arguments[2]);
    }
    std::fprintf(stderr, "usage: corvel_art celebrities <celebsdb folder> | example-video <file>\n");
    // Exit code 2 marks wrong usage; 1 is a command that failed.
    return 2;
}
