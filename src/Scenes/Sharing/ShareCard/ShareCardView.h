#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

// The portrait share card of a two-parent result, 1080 x 1920 points: the title, the baby's picture, the
// two parents in overlapping rings joined by the hearts badge, and the "Made with" badge. Needs nothing
// from the application's state: it draws only the three pictures it is given.
class ShareCardView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize cardSize{1080, 1920};
    static constexpr double babySide = 967;
    static constexpr double babyCornerRadius = 30;
    static constexpr double parentsOverlapOnBaby = 150;
    static constexpr double badgeTuckUnderParents = 50;
    static constexpr double parentRingSide = 270;
    static constexpr double parentPhotoSide = 230;
    static constexpr double parentsOverlap = 60;
    static constexpr double heartsBadgeSide = 100;
    static constexpr double heartsImageSide = 65;
    static constexpr double titlePoints = 120;
    static constexpr double stackSpacing = 8;

    // Where each element lies on the card.
    struct Frames {
        QRectF title;
        QRectF baby;
        QRectF firstParent;
        QRectF secondParent;
        QRectF hearts;
        QRectF badge;
    };

    // The three pictures as strict base64 text of their file bytes; a text that gives no picture draws
    // nothing in its frame.
    ShareCardView(QString generatedBase64Image, QString firstParentBase64Image, QString secondParentBase64Image,
                  QWidget* parent = nullptr);
    static Frames frames();

    QSize sizeHint() const override { return cardSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_generatedBase64Image;
    QString m_firstParentBase64Image;
    QString m_secondParentBase64Image;
};
