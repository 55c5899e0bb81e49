// Pictures that nothing uses leave the texture cache after a scene change or an explicit
// request, and load again when used again.
#include <gtest/gtest.h>

#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Scene;
using engine::Sprite;
using engine::TextureCache;
using engine::testing::Harness;

class TextureSweepTest : public ::testing::Test {
protected:
    // A w × h PNG in the writable directory; its full path.
    std::string picture(const std::string& name, int w, int h) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 40, 255));
        const std::string path = harness_.writablePath() + name;
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        return path;
    }

    static Scene* sceneWith(std::initializer_list<std::string> pictures) {
        Scene* scene = Scene::create();
        for (const std::string& path : pictures) {
            scene->addChild(Sprite::create(path));
        }
        return scene;
    }

    static bool cached(const std::string& path) {
        return TextureCache::getInstance()->getTextureForKey(path) != nullptr;
    }

    Harness harness_;
};

TEST_F(TextureSweepTest, APictureNoNodeUsesIsGoneAfterASceneChangeAndLoadsAgainWhenUsed) {
    const std::string only = picture("only.png", 30, 20);
    const std::string shared = picture("shared.png", 10, 10);
    const std::string held = picture("held.png", 12, 12);
    harness_.runScene(sceneWith({only, shared, held}));
    // Something other than a node keeps this one (an ad that shows it later).
    RefPtr<engine::Texture> keeper(TextureCache::getInstance()->getTextureForKey(held));
    ASSERT_TRUE(cached(only) && cached(shared) && keeper);

    // The next screen uses one of the three; the first screen is gone after this frame.
    harness_.runScene(sceneWith({shared}));
    EXPECT_FALSE(cached(only));
    EXPECT_TRUE(cached(shared));
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(held), keeper.get());

    // A screen pushed on top leaves the one below, and its pictures, alone.
    Director::getInstance()->pushScene(Scene::create());
    harness_.stepFrames(1);
    EXPECT_TRUE(cached(shared));

    const std::size_t loads = TextureCache::getInstance()->getLoadCount();
    Sprite* again = Sprite::create(only);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->getTexture(), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getLoadCount(), loads + 1);
    EXPECT_EQ(again->getTexture()->getPixelsWide(), 30);
    EXPECT_EQ(again->getTexture()->getPixelsHigh(), 20);
    EXPECT_TRUE(cached(only));
}

TEST_F(TextureSweepTest, AClosingOverlayLetsItsPicturesGoAtTheEndOfTheFrame) {
    const std::string background = picture("background.png", 16, 16);
    const std::string card = picture("card.png", 40, 60);
    Scene* scene = sceneWith({background});
    harness_.runScene(scene);
    RefPtr<Sprite> overlay(Sprite::create(card));
    scene->addChild(overlay.get());
    harness_.stepFrames(1);

    // Closed from its own callback, the overlay may live until the frame ends: so may its
    // picture.
    overlay->removeFromParent();
    Director::getInstance()->removeUnusedTexturesAtFrameEnd();
    EXPECT_TRUE(cached(card));
    overlay.reset();
    harness_.stepFrames(1);
    EXPECT_FALSE(cached(card));
    EXPECT_TRUE(cached(background));

    // Without a request nothing is swept: a picture let go in passing stays for its next use.
    RefPtr<Sprite> passing(Sprite::create(card));
    passing.reset();
    harness_.stepFrames(2);
    EXPECT_TRUE(cached(card));
}

} // namespace
