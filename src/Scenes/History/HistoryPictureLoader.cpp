/*
 * Takes each request through a waiting queue, a decode on a background queue and a return to the
 * main thread, where the result is cached and handed to its row if that is still in view. A
 * finished decode frees its place and starts the next one waiting.
 */
#include "Scenes/History/HistoryPictureLoader.h"

#include "Platform/Foundation/Dispatch.h"

#include <QPointer>

#include <algorithm>

namespace {

qsizetype kilobytesOf(const BabyResultPictures& pictures)
{
    const qsizetype bytes = pictures.child.bitmap().sizeInBytes() + pictures.leftParent.bitmap().sizeInBytes() +
                            pictures.rightParent.bitmap().sizeInBytes();
    // At least 1, so that even empty pictures count towards the cache's limit.
    return std::max<qsizetype>(1, bytes / 1024);
}

} // namespace

HistoryPictureLoader::HistoryPictureLoader(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
}

const HistoryPictureLoader::Decoded* HistoryPictureLoader::kept(const QString& uid) const
{
    // The cache owns the result, and a later insert or removal may delete it; looking it up also
    // marks it as recently used.
    return m_kept.object(uid);
}

void HistoryPictureLoader::request(int row, const GeneratedBaby& baby, int shownSide)
{
    if (m_decoding.contains(baby.uid)) {
        return;
    }
    // The row asking now is being given its card: it counts as shown though the list does not say so yet.
    std::erase_if(m_waiting, [&](const Request& waiting) {
        // An older request for the same record goes too, so the new row and size replace it.
        return waiting.baby.uid == baby.uid || !m_dependencies.isRowShown(waiting.row);
    });
    m_waiting.push_back({row, baby, shownSide});
    startWaiting();
}

void HistoryPictureLoader::forget(const QString& uid)
{
    m_kept.remove(uid);
}

void HistoryPictureLoader::startWaiting()
{
    while (m_decoding.size() < maxDecodesAtOnce && !m_waiting.empty()) {
        Request next = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_decoding.insert(next.baby.uid);
        m_dependencies.fillParentPictures(next.baby);
        // The decode works on its own copy of the request; the loader is looked at only back on
        // the main thread, and a result that outlives it is dropped.
        Dispatch::onGlobal([loader = QPointer(this), next = std::move(next)] {
            BabyResultPictures pictures = BabyResultView::decodePictures(next.baby, next.shownSide);
            Dispatch::onMain([loader, row = next.row, uid = next.baby.uid, shownSide = next.shownSide,
                              pictures = std::move(pictures)] {
                if (loader) {
                    loader->finished(row, uid, shownSide, pictures);
                }
            });
        });
    }
}

void HistoryPictureLoader::finished(int row, const QString& uid, int shownSide, const BabyResultPictures& pictures)
{
    m_decoding.remove(uid);
    // The cache may evict at once what is too large for it, so the row is given the parameter, not
    // the cached entry.
    m_kept.insert(uid, new Decoded{shownSide, pictures}, kilobytesOf(pictures));
    if (m_dependencies.isRowShown(row)) {
        m_dependencies.delivered(row, uid, pictures);
    }
    std::erase_if(m_waiting, [&](const Request& waiting) { return !m_dependencies.isRowShown(waiting.row); });
    startWaiting();
}
