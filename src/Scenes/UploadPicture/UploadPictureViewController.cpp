#include "Scenes/UploadPicture/UploadPictureViewController.h"

#include "UIComponents/Framework/PlaceholderView.h"

UploadPictureViewController::UploadPictureViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* UploadPictureViewController::loadView()
{
    return makePlaceholderView(QStringLiteral("UploadPicture"));
}
