#pragma once

#include <QWidget>

class PictureCache;
class QScrollArea;
class SuperAppViewModel;

// The themes home: on its dark background, one title and one horizontal row of theme cards per shown
// category. A tap on a card opens its theme through the model.
class SuperAppView final : public QWidget {
    Q_OBJECT

public:
    SuperAppView(SuperAppViewModel& model, PictureCache& cache, QWidget* parent = nullptr);

    QScrollArea* scrollView() const { return m_scrollView; }

private:
    // Lays out the model's sections; `keepScrollPosition` unless the theme list itself changed.
    void build(bool keepScrollPosition);

    SuperAppViewModel& m_model;
    PictureCache& m_cache;
    QScrollArea* m_scrollView;
};
