#pragma once

#include <QWidget>

#include <memory>

class CapsuleButton;
class PictureCache;
class QAbstractButton;
class QLabel;
class RemoteImageView;
class TagCloudView;
class ThemeBuilderViewModel;

// The theme detail: the glowing title, the square cover with the small input picture over its lower edge,
// the "You need" tags, the close button and the "Let’s go!" button fixed at the bottom.
class ThemeBuilderView final : public QWidget {
    Q_OBJECT

public:
    ThemeBuilderView(const ThemeBuilderViewModel& model, std::shared_ptr<PictureCache> cache,
                     QWidget* parent = nullptr);

    QAbstractButton* closeButton() const { return m_closeButton; }
    CapsuleButton* letsGoButton() const { return m_letsGoButton; }
    TagCloudView* tags() const { return m_tags; }
    RemoteImageView* cover() const { return m_cover; }
    RemoteImageView* inputCover() const { return m_inputCover; }

signals:
    void closeTapped();
    void letsGoTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QAbstractButton* m_closeButton;
    CapsuleButton* m_letsGoButton;
    TagCloudView* m_tags = nullptr;
    RemoteImageView* m_cover = nullptr;
    RemoteImageView* m_inputCover = nullptr;
};
