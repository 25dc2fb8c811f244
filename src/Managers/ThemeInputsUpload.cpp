/*
 * Uploads the builder's pending pictures, starting each upload from the completion of the one
 * before. run() copies the slots and the positions to upload into a shared Run; uploadNext()
 * prepares one picture and hands it to the uploader, and the completion writes the answer into the
 * current builder and calls uploadNext() again. The completion's copy of the shared pointer keeps
 * the Run alive between uploads.
 */
#include "Managers/ThemeInputsUpload.h"

#include "Extensions/UIKit/UIImagePreparation.h"

#include <memory>

namespace ThemeInputsUpload {

namespace {

struct Run {
    BuilderAccess builder;
    Uploader upload;
    std::function<void()> done;
    QString themeId;
    std::vector<ThemeInputSlot> slotsAtStart;
    std::vector<std::size_t> positions;
    std::size_t next = 0;
};

void uploadNext(const std::shared_ptr<Run>& run)
{
    while (run->next < run->positions.size()) {
        // The index advances before the upload starts, so the completion resumes at the following
        // slot and a skipped slot is not tried again.
        const std::size_t position = run->positions[run->next++];
        const ThemeInputSlot& slot = run->slotsAtStart[position];
        // The picture is dereferenced unchecked, so positionsToUpload() must name only slots that
        // hold one in memory.
        const auto data =
            UIImage::compressed(UIImage::resizeIfNeeded(*slot.item->uiImage, maxSidePoints), targetKilobytes);
        if (!data) {
            continue; // the local picture stays in its slot
        }
        run->upload(QString::fromLatin1(data->toBase64()), InputTypes::characterType(slot.type),
                    [run, position](std::optional<UploadCharacterResponse> response) {
                        // A builder made for another theme since the start is not this run's to change.
                        ThemeBuilder* builder = run->builder();
                        if (builder != nullptr && builder->themeId == run->themeId) {
                            // A failed upload is reported as nullopt for its position and does not
                            // end the run.
                            builder->setUploaded(position,
                                                 response ? std::optional(response->data.imageUrl) : std::nullopt);
                        }
                        uploadNext(run);
                    });
        // With three positions, the third completion finds next at 3, skips the loop and calls
        // done.
        return;
    }
    run->done();
}

} // namespace

void run(BuilderAccess builder, Uploader upload, std::function<void()> done)
{
    const ThemeBuilder* current = builder();
    if (current == nullptr) {
        done();
        return;
    }
    // The builder accessor is moved from here, so current has to be fetched before.
    auto state = std::make_shared<Run>(Run{.builder = std::move(builder),
                                           .upload = std::move(upload),
                                           .done = std::move(done),
                                           .themeId = current->themeId,
                                           .slotsAtStart = current->inputImageItems,
                                           .positions = current->positionsToUpload()});
    uploadNext(state);
}

} // namespace ThemeInputsUpload
