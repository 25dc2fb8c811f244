#pragma once

#include "Models/Celebrity.h"
#include "Models/InputType.h"
#include "Scenes/ThemeInputs/PickerSheet.h"
#include "Scenes/ThemeInputs/ThemeEnvironment.h"

#include <functional>
#include <vector>

class ThemeBuilderBinding;

// The celebrity catalogue for one theme input: a tap writes the celebrity's first picture address into
// the input's slot and closes the sheet. The catalogue is read again each time the sheet appears.
class CelebritiesView : public PickerSheet {
    Q_OBJECT

public:
    using Catalogue = ThemeEnvironment::Catalogue;

    // Over the stored catalogue.
    CelebritiesView(std::size_t index, InputType inputType, ThemeBuilderBinding& themeBuilder,
                    QWidget* parent = nullptr);
    CelebritiesView(std::size_t index, InputType inputType, ThemeBuilderBinding& themeBuilder, Catalogue catalogue,
                    QWidget* parent = nullptr);

    void onAppear() override;

    // The celebrities shown: those with at least one picture, in catalogue order.
    const std::vector<Celebrity>& celebrities() const { return m_celebrities; }
    void choose(const Celebrity& celebrity);

private:
    std::size_t m_index;
    InputType m_inputType;
    ThemeBuilderBinding& m_themeBuilder;
    Catalogue m_catalogue;
    std::vector<Celebrity> m_celebrities;
};
