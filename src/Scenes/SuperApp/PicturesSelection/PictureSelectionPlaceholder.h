#pragma once

#include "Models/InputType.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderBinding.h"

#include <QWidget>

#include <memory>

class QLabel;

// Stands in for the theme input slot until the slot with its pickers is built: a 330 x 200 card naming
// the input and telling whether its pair holds a picture, redrawn whenever the builder changes.
class PictureSelectionPlaceholder final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize slotSize{330, 200};

    PictureSelectionPlaceholder(std::size_t index, InputType inputType,
                                std::shared_ptr<ThemeBuilderBinding> themeBuilder, QWidget* parent = nullptr);

    QLabel* stateLabel() const { return m_state; }

private:
    void redraw();

    std::size_t m_index;
    std::shared_ptr<ThemeBuilderBinding> m_themeBuilder;
    QLabel* m_state;
};
