#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class PictureCache;
class QScrollArea;
class SuperAppViewModel;

// The themes home: on its dark background, one title and one horizontal row of theme cards per shown
// category. Cards are made only as they scroll into view; a tap on a card opens its theme through the
// model.
class SuperAppView final : public QWidget {
    Q_OBJECT

public:
    SuperAppView(SuperAppViewModel& model, std::shared_ptr<PictureCache> cache, QWidget* parent = nullptr);
    ~SuperAppView() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CardRow;

    // Lays out the model's sections; `keepScrollPosition` unless the theme list itself changed.
    void build(bool keepScrollPosition);
    void buildVisibleCards();

    SuperAppViewModel& m_model;
    std::shared_ptr<PictureCache> m_cache;
    QScrollArea* m_scrollView;
    std::vector<CardRow*> m_rows; // owned by the content
};
