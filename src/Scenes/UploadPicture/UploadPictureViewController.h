#pragma once

#include "UIComponents/Framework/ViewController.h"

// The "UploadPicture" screen; until its content is built it shows its name.
class UploadPictureViewController final : public ViewController {
    Q_OBJECT

public:
    explicit UploadPictureViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
