/*
 * Draws the card for one theme input and runs each way of filling it. A tap on an option opens a
 * sheet, the camera or the photo library. Catalogue and earlier pictures are written to the slot
 * by their own sheets, while camera and library pictures come back here and go through
 * setSelectedImage. Both routes end in the shared ThemeBuilderBinding, whose changed signal calls
 * redraw, so the card reads its state from the binding and keeps no copy to draw from. Callbacks
 * that may outlive the card hold a QPointer to it.
 */
#include "Scenes/ThemeInputs/PictureSelectionView.h"

#include "Managers/AnalyticsManager.h"
#include "Platform/Camera/Camera.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Logging/LogLibrary.h"
#include "Scenes/ThemeInputs/CameraView.h"
#include "Scenes/ThemeInputs/CelebritiesView.h"
#include "Scenes/ThemeInputs/CharactersView.h"
#include "Scenes/ThemeInputs/PhotoPlayerView.h"
#include "Scenes/ThemeInputs/ThemeBuilderBinding.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Framework/AlertPresenter.h"
#include "UIComponents/Framework/PhotoLibraryPicker.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Style/ThemeStyle.h"
#include "UIComponents/Styles/LinearGradient.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// A flat round button whose only content is its child widget.
QPushButton* makeCircleButton(QWidget* parent, int side)
{
    // A corner radius of half the side makes the square a circle: side 80 gives radius 40.
    auto* button = new QPushButton(parent);
    button->setFixedSize(side, side);
    AppStyle::setButtonLook(*button, {.fill = ThemeStyle::placeholder(), .cornerRadius = side / 2});
    return button;
}

} // namespace

PictureSelectionView::PictureSelectionView(ThemeEnvironment environment, ViewController& presenter, std::size_t index,
                                           InputType inputType, ThemeBuilderBinding& themeBuilder, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_presenter(presenter)
    , m_index(index)
    , m_inputType(inputType)
    , m_themeBuilder(themeBuilder)
{
    // The size is fixed, and the mask below relies on it: it is computed once from cardSize and
    // not updated on a resize.
    setFixedSize(cardSize);
    setObjectName(QStringLiteral("pictureSelectionCard"));
    AppStyle::setBackground(*this, AppStyle::sheetBackground(), 10);

    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(10, 10, 10, 10);
    content->setAlignment(Qt::AlignCenter);

    m_pictureButton = makeCircleButton(this, 80);
    // The stack shows one of its two children at a time: the person symbol for an empty slot or
    // the picture for a filled one. redraw does the switching.
    m_pictureStack = new QStackedLayout(m_pictureButton);
    auto* symbolHolder = new QWidget(m_pictureButton);
    // Clicks fall through to the round button, as they do for the picture and the option icons;
    // otherwise tapPicture would not be reached.
    symbolHolder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* symbolLayout = new QHBoxLayout(symbolHolder);
    auto* person = new QvImageView(symbolHolder);
    person->setImage(AssetCatalog::templateImage(AssetCatalog::systemSymbol(QStringLiteral("person"))));
    person->setTintColor(ThemeStyle::faintWhite());
    person->setFixedSize(36, 38);
    symbolLayout->addWidget(person, 0, Qt::AlignCenter);
    m_personSymbol = symbolHolder;
    m_picture = new RemoteImageView(m_pictureButton);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setShape(RemoteImageView::Shape::circle);
    m_pictureStack->addWidget(m_personSymbol);
    m_pictureStack->addWidget(m_picture);
    connect(m_pictureButton, &QAbstractButton::clicked, this, &PictureSelectionView::tapPicture);
    content->addWidget(m_pictureButton, 0, Qt::AlignHCenter);

    auto* caption = new QLabel(localized(QStringLiteral("Choose a photo")), this);
    caption->setFont(AppFont::named(QStringLiteral("Fredoka-Regular"), 14));
    AppStyle::setTextColor(*caption, ThemeStyle::captionText());
    content->addWidget(caption, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch();
    // The buttons follow the order of options(), and each closure copies its own option, so button
    // and action cannot drift apart.
    for (const InputOption option : options(m_inputType)) {
        QPushButton* button = makeCircleButton(this, 60);
        auto* icon = new QvImageView(button);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setImage(InputOptions::icon(option));
        icon->setTintColor(ThemeStyle::faintWhite());
        icon->setFixedSize(60, 60);
        connect(button, &QAbstractButton::clicked, this, [this, option] { tapOption(option); });
        row->addWidget(button);
        m_optionButtons.push_back(button);
    }
    row->addStretch();
    content->addLayout(row);

    // The tag sits over the card's top-left corner, outside the centred column.
    auto* tag = new QLabel(InputTypes::title(m_inputType), this);
    tag->setTextFormat(Qt::PlainText);
    tag->setFont(AppFont::named(QStringLiteral("Fredoka-Medium"), 20));
    tag->setObjectName(QStringLiteral("inputTypeTag"));
    AppStyle::setTextColor(*tag, AppStyle::text());
    AppStyle::setBackground(*tag, LinearGradient::style(GradientStyle::accent), 10,
                            AppStyle::RoundedCorners::bottomRight, {10, 4, 10, 4});
    // The tag is in no layout, so it has to take its size from its text and be positioned and
    // raised by hand.
    tag->adjustSize();
    tag->move(0, 0);
    tag->raise();
    // The card and all it holds, the tag's square corner included, stay inside its rounded corners.
    QPainterPath rounded;
    // A stylesheet radius rounds the painted background but does not clip children. The mask cuts
    // the whole widget, and it also keeps clicks outside the rounded corners from reaching the
    // card.
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(cardSize)), cornerRadius, cornerRadius);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    // The signal does not say which slot changed, so a card redraws on any change and looks up its
    // own index.
    connect(&m_themeBuilder, &ThemeBuilderBinding::changed, this, &PictureSelectionView::redraw);
    // Covers a slot that was filled before this card was made, for which no signal will come.
    redraw();
}

// Maps the input type to the offered sources, in button order. Parents get all three, a celebrity
// input gets the catalogue alone, and the listed rest fall out of the switch to camera or gallery
// plus earlier pictures. Listing the types without a default lets a compiler warn when a new one
// is added.
std::vector<InputOption> PictureSelectionView::options(InputType type)
{
    switch (type) {
    case InputType::mother:
    case InputType::father:
    case InputType::parent:
        return {InputOption::cameraGallery, InputOption::character, InputOption::celebrity};
    case InputType::celebrity:
        return {InputOption::celebrity};
    case InputType::girl:
    case InputType::boy:
    case InputType::child:
    case InputType::grandMother:
    case InputType::grandFather:
    case InputType::grandParent:
    case InputType::pet:
        break;
    }
    return {InputOption::cameraGallery, InputOption::character};
}

std::optional<ThemePhotoItem> PictureSelectionView::item() const
{
    return m_themeBuilder.item(m_index);
}

// An item may exist and still hold neither an image nor an address; such a slot counts as
// unfilled.
bool PictureSelectionView::isFilled() const
{
    const auto current = item();
    return current && (current->uiImage || current->remoteImageUrl);
}

// Tests for an item and not for isFilled, so an item without content switches to the picture
// widget and sets an empty image. The address takes precedence over the image, in the same order
// as in PhotoPlayerView, so card and full screen agree.
void PictureSelectionView::redraw()
{
    const auto current = item();
    if (!current) {
        m_pictureStack->setCurrentWidget(m_personSymbol);
        return;
    }
    m_pictureStack->setCurrentWidget(m_picture);
    if (current->remoteImageUrl) {
        m_picture->setRemoteUrl(QUrl(*current->remoteImageUrl));
    } else {
        m_picture->setLocalImage(current->uiImage.value_or(Image()));
    }
}

// Wraps the content in a controller and hands ownership to the presenter; callers pass a new
// widget without a parent and do not delete it.
void PictureSelectionView::presentSheet(HostedView* content, ViewController::PresentationStyle style)
{
    m_presenter.present(std::make_unique<HostingController>(content), style);
}

void PictureSelectionView::tapPicture()
{
    // With nothing to enlarge, the tap does nothing. The player opened below gets a copy of the
    // item as it is now.
    if (!isFilled()) {
        return;
    }
    presentSheet(new PhotoPlayerView(m_inputType, item().value_or(ThemePhotoItem{})),
                 ViewController::PresentationStyle::fullScreen);
}

void PictureSelectionView::tapOption(InputOption option)
{
    switch (option) {
    case InputOption::cameraGallery:
        // No event is sent at this point, because the source is not known yet: choosePhotoLibrary
        // and chooseCamera send their own once the user has decided.
        m_environment.alerts->present(this,
                                      Alert{.style = Alert::Style::confirmationDialog,
                                            .title = localized(QStringLiteral("Source")),
                                            .message = {},
                                            .actions = {
                                                {localized(QStringLiteral("Photo library")), AlertAction::Role::normal,
                                                 [self = QPointer(this)] {
                                                     // The dialog's actions can run after the card has
                                                     // been destroyed, for example when its screen was
                                                     // closed meanwhile.
                                                     if (self) {
                                                         self->choosePhotoLibrary();
                                                     }
                                                 }},
                                                {localized(QStringLiteral("Camera")), AlertAction::Role::normal,
                                                 [self = QPointer(this)] {
                                                     if (self) {
                                                         self->chooseCamera();
                                                     }
                                                 }},
                                                {localized(QStringLiteral("Cancel")), AlertAction::Role::cancel, {}},
                                            }});
        return;
    case InputOption::character:
        m_environment.analyticsManager.send(QStringLiteral("input_character_click"));
        presentSheet(new CharactersView(m_environment.appManager, m_index, m_inputType, m_themeBuilder),
                     ViewController::PresentationStyle::pageSheet);
        return;
    case InputOption::celebrity:
        m_environment.analyticsManager.send(QStringLiteral("input_celebrity_click"));
        // The catalogue comes from the environment, so this uses the constructor that takes one
        // and not the one that reads the shared manager.
        presentSheet(new CelebritiesView(m_index, m_inputType, m_themeBuilder, m_environment.celebrities),
                     ViewController::PresentationStyle::pageSheet);
        return;
    }
}

// Picking and loading are two asynchronous steps: the picker returns a reference to the chosen
// item, and loadLibraryPick then fetches its bytes. Closing the picker without a choice arrives as
// an empty optional and leaves the slot alone.
void PictureSelectionView::choosePhotoLibrary()
{
    m_environment.analyticsManager.send(QStringLiteral("input_gallery_click"));
    m_environment.photoLibrary->pickImage(this, [self = QPointer(this)](std::optional<PhotosPickerItem> picked) {
        if (self) {
            self->m_pictureInputImageItem = picked;
            self->loadLibraryPick(picked);
        }
    });
}

void PictureSelectionView::loadLibraryPick(const std::optional<PhotosPickerItem>& picked)
{
    if (!picked) {
        return;
    }
    // A pick that cannot be read (too large to be a picture included) or decoded is dropped; the slot keeps
    // what it had, and only the log tells why.
    const int pick = ++m_libraryPicksStarted;
    m_environment.photoLibrary->loadData(*picked, [self = QPointer(this), pick](std::optional<QByteArray> bytes) {
        if (!self || pick < self->m_libraryPickShown) {
            return;
        }
        if (!bytes) {
            Log::info(QStringLiteral("The picked file for theme input %1 could not be read").arg(self->m_index));
            return;
        }
        Image image = Image::decode(*bytes);
        if (image.isNull()) {
            Log::info(QStringLiteral("The picked file for theme input %1 is not a picture").arg(self->m_index));
            return;
        }
        // Recorded after decoding has succeeded, so a newer pick that fails does not stop an older
        // one that is still loading from filling the slot.
        self->m_libraryPickShown = pick;
        self->m_pictureInputImageItem.reset();
        self->setSelectedImage(ImageWrapper::make(std::move(image)));
    });
}

// The event counts the wish to use the camera, so it is sent before the permission check. A denied
// permission ends in the alert; any other status goes on to CameraView, which deals with a missing
// camera itself.
void PictureSelectionView::chooseCamera()
{
    m_environment.analyticsManager.send(QStringLiteral("input_camera_click"));
    if (m_environment.camera->authorizationStatus() == CameraAuthorization::denied) {
        showCameraDeniedAlert();
        return;
    }
    // The photo comes back through this closure while the camera screen is still open; CameraView
    // asks to be dismissed afterwards, so nothing has to be closed here.
    presentSheet(new CameraView(*m_environment.camera,
                                [self = QPointer(this)](const ImageWrapper& photo) {
                                    if (self) {
                                        self->setSelectedImage(photo);
                                    }
                                }),
                 ViewController::PresentationStyle::fullScreen);
}

void PictureSelectionView::showCameraDeniedAlert()
{
    Alert alert{.style = Alert::Style::alert,
                .title = localized(QStringLiteral("Permission denied")),
                .message = localized(QStringLiteral("Please allow access")),
                .actions = {}};
    // Left out only when the address cannot be formed; whether the desktop opens it is the opener's.
    const QUrl settings = appSettingsUrl();
    if (settings.isValid()) {
        // The action captures the opener and the address instead of the card, so it needs no check
        // that the card still exists.
        alert.actions.push_back({localized(QStringLiteral("Settings")), AlertAction::Role::normal,
                                 [opener = m_environment.urlOpener, settings] { opener->open(settings); }});
    }
    // Added outside the condition, so the alert has a button to close it even when the settings
    // entry is left out.
    alert.actions.push_back({localized(QStringLiteral("Cancel")), AlertAction::Role::cancel, {}});
    m_environment.alerts->present(this, std::move(alert));
}

// The common end of the camera and library routes. The wrapper must hold a picture, since it is
// dereferenced without a check; ImageWrapper::make ensures that. The new in-memory item replaces
// whatever the slot had, a remote address included, and the card is redrawn by the binding's
// signal, not from here.
void PictureSelectionView::setSelectedImage(const ImageWrapper& image)
{
    m_selectedImage = image;
    m_themeBuilder.replace(m_index, m_inputType, ThemePhotoItem::inMemory(*image.image));
}
