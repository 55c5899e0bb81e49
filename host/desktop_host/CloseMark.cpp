/*
 * Builds a square close mark from the picture file or, when that sprite cannot be created, from a
 * coloured square with a cross above it.
 */
#include "CloseMark.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"

CloseMark* CloseMark::create(float size)
{
    return engine::createWith(new CloseMark(), [size](CloseMark& mark) { return mark.initWithSize(size); });
}

bool CloseMark::initWithSize(float size)
{
    if (!Node::init()) {
        return false;
    }
    setContentSize(engine::Size{size, size});
    setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    if (engine::Sprite* picture = engine::Sprite::create(kImage)) {
        picture->setContentSize(engine::Size{size, size});
        // Half the size on both axes puts the picture in the middle: (40, 40) for a mark of 80.
        picture->setPosition(engine::Vec2{size / 2, size / 2});
        addChild(picture, 0, "picture");
        return true;
    }
    // The drawn square takes the same child name as the picture, so a lookup by name works either
    // way.
    addChild(engine::LayerColor::create(engine::Color4B{226, 76, 86, 255}, size, size), 0, "picture");
    auto* cross = engine::Label::createWithSystemFont("×", "", size * 0.7f);
    cross->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    cross->setPosition(engine::Vec2{size / 2, size / 2});
    addChild(cross, 1, "cross");
    return true;
}
