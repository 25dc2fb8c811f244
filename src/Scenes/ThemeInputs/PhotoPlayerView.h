#pragma once

#include "Models/InputType.h"
#include "Models/ThemePhotoItem.h"
#include "UIComponents/Framework/HostingController.h"

class RemoteImageView;
class QAbstractButton;

// The picture of one theme input, full screen: a 300-point circle in the middle of the dark background
// with a close button. It only shows a copy of the slot's item; it writes nothing back.
class PhotoPlayerView : public HostedView {
    Q_OBJECT

public:
    static constexpr int pictureSide = 300;

    PhotoPlayerView(InputType inputType, ThemePhotoItem item, QWidget* parent = nullptr);

    InputType inputType() const { return m_inputType; }
    const ThemePhotoItem& item() const { return m_item; }
    RemoteImageView* picture() const { return m_picture; }
    QAbstractButton* closeButton() const { return m_closeButton; }

private:
    InputType m_inputType;
    ThemePhotoItem m_item;
    RemoteImageView* m_picture;
    QAbstractButton* m_closeButton;
};
