#pragma once

#include "Models/Generation.h"

#include <QAbstractButton>

class RemoteImageView;

// The 140-point square of one themed generation: its picture once it has an address, a translucent
// square until then.
class GenerationCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 140;

    explicit GenerationCard(const Generation& generation, QWidget* parent = nullptr);

    const Generation& generation() const { return m_generation; }
    // The same generation (same id) in a newer version: the picture follows its address.
    void setGeneration(const Generation& generation);
    RemoteImageView* picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    Generation m_generation;
    RemoteImageView* m_picture;
};
