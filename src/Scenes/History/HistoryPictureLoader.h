#pragma once

#include "Models/GeneratedBaby.h"
#include "Scenes/Sharing/BabyResultView.h"

#include <QCache>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>

// Decodes the pictures of the history's rows off the main thread, at the size their cards show them, a
// few at a time, and keeps the latest ones, so that a row scrolled back into view shows its pictures at
// once. A row that left the view before its turn came is not decoded at all: however fast the list is
// scrolled, what waits is no more than the rows in view.
class HistoryPictureLoader final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        // Whether the row is still in view.
        std::function<bool(int row)> isRowShown;
        // Reads the parents' pictures into the record, just before its pictures are decoded.
        std::function<void(GeneratedBaby& baby)> fillParentPictures;
        // The decoded pictures of the record shown at the row; only for a row still in view.
        std::function<void(int row, const QString& uid, const BabyResultPictures& pictures)> delivered;
    };

    static constexpr int maxDecodesAtOnce = 2;
    // About a hundred rows' pictures as a 390-point window shows them.
    static constexpr qsizetype maxKeptKilobytes = 48 * 1024;

    explicit HistoryPictureLoader(Dependencies dependencies, QObject* parent = nullptr);

    struct Decoded {
        // The side of the baby's picture they were decoded for.
        int shownSide;
        BabyResultPictures pictures;
    };

    // The record's pictures as last decoded; null when there are none yet.
    const Decoded* kept(const QString& uid) const;
    // Decodes the pictures of the record shown at the row unless they are on their way already.
    void request(int row, const GeneratedBaby& baby, int shownSide);
    // Drops what was kept of the record, whose pictures may have changed.
    void forget(const QString& uid);

private:
    struct Request {
        int row;
        GeneratedBaby baby;
        int shownSide;
    };
    void startWaiting();
    void finished(int row, const QString& uid, int shownSide, const BabyResultPictures& pictures);

    Dependencies m_dependencies;
    std::deque<Request> m_waiting;
    QSet<QString> m_decoding;
    QCache<QString, Decoded> m_kept{maxKeptKilobytes};
};
