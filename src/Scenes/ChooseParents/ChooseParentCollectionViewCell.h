#pragma once

#include "Platform/Foundation/Image.h"
#include "Scenes/ChooseParents/ParentOptionsUI.h"
#include "Scenes/ChooseParents/ShownParentPictures.h"

#include <QObject>
#include <QVariantAnimation>

#include <optional>

class QPainter;

// One item of a choose-parents carousel: the option's title, its picture or a placeholder, the licence
// info button and the highlight of the centred option. The carousel draws it; `changed` asks for a redraw.
class ChooseParentCollectionViewCell final : public QObject {
    Q_OBJECT

public:
    static constexpr int highlightFadeMs = 200;

    explicit ChooseParentCollectionViewCell(QObject* parent = nullptr);

    // The picture comes from `pictures`, decoded there once at the `pixels` the cell shows.
    void configure(const ParentOptionsUI::ParentOption& option, ShownParentPictures& pictures, QSize pixels);
    void prepareForReuse();
    void setHighlighted(bool highlighted);
    // Hides the highlight at once and fades its alpha out.
    void clearHighlight();

    const std::optional<ParentOptionsUI::ParentOption>& option() const { return m_option; }
    bool isPlaceholderVisible() const { return m_placeholderVisible; }
    // The picture the image view shows, upright and at the size it is shown; null when it shows none.
    const Image& optionImage() const { return m_optionImage; }
    bool isInfoButtonVisible() const { return m_infoButtonVisible; }
    bool isHighlightHidden() const { return m_highlightHidden; }

    // Draws the cell into `rect`.
    void paint(QPainter& painter, const QRectF& rect) const;
    // Where the info button lies in a cell drawn into `rect`.
    static QRectF infoButtonRect(const QRectF& rect);

signals:
    void changed();

private:
    void animateHighlightAlpha(double to);

    std::optional<ParentOptionsUI::ParentOption> m_option;
    QString m_optionLabelText;
    bool m_placeholderVisible = false;
    Image m_optionImage;
    bool m_infoButtonVisible = false;
    bool m_highlightHidden = true;
    double m_highlightAlpha = 0;
    QVariantAnimation m_highlightFade;
};
