#pragma once

#include "Platform/Foundation/Image.h"

#include <QUuid>

#include <memory>

// A picture just taken or loaded, with an identity of its own: the same picture taken twice gives two
// different wrappers, so whoever watches for a new picture sees both.
struct ImageWrapper {
    QUuid id;
    std::shared_ptr<const Image> image;

    static ImageWrapper make(Image image)
    {
        return {QUuid::createUuid(), std::make_shared<const Image>(std::move(image))};
    }

    // The same identity and the same picture object.
    friend bool operator==(const ImageWrapper& left, const ImageWrapper& right)
    {
        return left.id == right.id && left.image == right.image;
    }
};
