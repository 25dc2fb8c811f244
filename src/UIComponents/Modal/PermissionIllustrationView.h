#pragma once

#include <QWidget>

class QvImageView;

// The middle of the permission card: the drawing of what the permission is for.
class PermissionIllustrationView : public QWidget {
    Q_OBJECT

public:
    QWidget* contentView() const;

protected:
    PermissionIllustrationView(const QString& imageName, QWidget* parent);

private:
    QvImageView* m_contentView;
};

class CameraPermissionView : public PermissionIllustrationView {
    Q_OBJECT

public:
    explicit CameraPermissionView(QWidget* parent = nullptr);
};

class GalleryPermissionView : public PermissionIllustrationView {
    Q_OBJECT

public:
    explicit GalleryPermissionView(QWidget* parent = nullptr);
};
