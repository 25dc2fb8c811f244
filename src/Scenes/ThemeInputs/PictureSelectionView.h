#pragma once

#include "Models/InputOption.h"
#include "Models/InputType.h"
#include "Models/ThemePhotoItem.h"
#include "Scenes/ThemeInputs/ImageWrapper.h"
#include "Scenes/ThemeInputs/ThemeEnvironment.h"
#include "UIComponents/Framework/HostingController.h"

#include <QUrl>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QStackedLayout;
class RemoteImageView;
class ThemeBuilderBinding;

// One input slot of a theme: a card naming who the picture is for, showing the picture chosen so far and
// offering the ways to choose one (camera or photo library, previous pictures, celebrities). Every choice
// is written into the slot's pair of the shared theme builder; the card redraws from the builder.
class PictureSelectionView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize cardSize{330, 200};
    static constexpr int cornerRadius = 10;
    // The address that opens the application's page of the system settings.
    static QUrl appSettingsUrl() { return QUrl(QStringLiteral("app-settings:")); }

    // `presenter` shows the slot's sheets, covers and pickers.
    PictureSelectionView(ThemeEnvironment environment, ViewController& presenter, std::size_t index,
                         InputType inputType, ThemeBuilderBinding& themeBuilder, QWidget* parent = nullptr);

    // The ways offered for an input kind, left to right.
    static std::vector<InputOption> options(InputType type);

    // The slot's item; none without a builder or while the slot is empty.
    std::optional<ThemePhotoItem> item() const;
    // Whether the slot holds a picture, in memory or remote.
    bool isFilled() const;

    QAbstractButton* pictureButton() const { return m_pictureButton; }
    const std::vector<QAbstractButton*>& optionButtons() const { return m_optionButtons; }
    RemoteImageView* picture() const { return m_picture; }

    // The taps.
    void tapPicture();
    void tapOption(InputOption option);
    // The actions of the "Source" dialog.
    void choosePhotoLibrary();
    void chooseCamera();

private:
    void redraw();
    void presentSheet(HostedView* content, ViewController::PresentationStyle style);
    void loadLibraryPick(const std::optional<PhotosPickerItem>& item);
    void setSelectedImage(const ImageWrapper& image);
    void showCameraDeniedAlert();

    ThemeEnvironment m_environment;
    ViewController& m_presenter;
    std::size_t m_index;
    InputType m_inputType;
    ThemeBuilderBinding& m_themeBuilder;

    std::optional<PhotosPickerItem> m_pictureInputImageItem;
    // Library picks are read off the main thread and numbered: one read after a newer pick was shown is dropped.
    int m_libraryPicksStarted = 0;
    int m_libraryPickShown = 0;
    std::optional<ImageWrapper> m_selectedImage;

    QAbstractButton* m_pictureButton;
    QStackedLayout* m_pictureStack;
    QWidget* m_personSymbol;
    RemoteImageView* m_picture;
    std::vector<QAbstractButton*> m_optionButtons;
};
