/*
 * Lays out one button per file and shows a lock on those whose first stage is locked in
 * GameManager. init builds the grid and sets the locks once; refresh repeats just the lock check,
 * so the owner calls it after progress changes. Releases go to onSelect without a lock check here.
 */
#include "Layer/FileSelectLayer.h"

#include "Manager/GameManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"

namespace {

constexpr float kWidth = 640.0f;
constexpr float kHeight = 800.0f;
// Half the gap between the columns, and the gap above and between the rows.
constexpr float kHalfColumnGap = 6.0f;
constexpr float kRowGap = 11.0f;
constexpr const char* kLockIcon = "lock_icon";

} // namespace

FileSelectLayer* FileSelectLayer::create()
{
    return engine::createWith(new FileSelectLayer(), [](FileSelectLayer& layer) { return layer.init(); });
}

int FileSelectLayer::firstStageOf(int file)
{
    // File 1 gives 0 * 10 + 1 = 1 and file 3 gives 2 * 10 + 1 = 21. Files count from 1.
    return (file - 1) * kStagesPerFile + 1;
}

bool FileSelectLayer::isLocked(int file)
{
    return GameManager::getInstance()->getStageState(firstStageOf(file)) == GameManager::LOCK;
}

bool FileSelectLayer::init()
{
    if (!LayerColor::initWithColor(engine::Color4B{255, 255, 255, 0}, kWidth, kHeight)) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);

    for (int n = 1; n <= kFileCount; ++n) {
        engine::Button* button = engine::Button::create(engine::format("image/stage/file_%d.png", n));
        if (!button) {
            button = engine::Button::create();
        }
        const float bw = button->getContentSize().width;
        const float bh = button->getContentSize().height;
        // Odd files on the left, even on the right; files 1 and 2 form the top row.
        const bool left = n % 2 == 1;
        // Integer division pairs the files: 5 gives 6 / 2 - 1 = 2 and 6 gives 7 / 2 - 1 = 2, the
        // third row.
        const float row = static_cast<float>((n + 1) / 2 - 1);
        const float x = left ? kWidth / 2 - bw / 2 - kHalfColumnGap : kWidth / 2 + bw / 2 + kHalfColumnGap;
        // y grows upwards, so lower rows subtract more. With buttons 200 high, row 0 is centred at
        // 800 - 100 - 11 = 689 and row 1 at 689 - 200 - 11 = 478.
        const float y = kHeight - bh / 2 - kRowGap - row * bh - row * kRowGap;
        button->setPosition(engine::Vec2{x, y});
        button->setName(engine::format("file_button_%d", n));
        ButtonActions::onRelease(button, [this, n] {
            // Looked up at release time, so the owner can set onSelect after create.
            if (onSelect) {
                onSelect(n);
            }
        });

        engine::Sprite* lock = engine::Sprite::create("image/stage/lock.png");
        if (!lock) {
            lock = engine::Sprite::create();
        }
        lock->setPosition(bw / 2, bh / 2);
        lock->setName(kLockIcon);
        lock->setVisible(false);
        button->addChild(lock);
        addChild(button);

        lock->setVisible(isLocked(n));
        // Pushed in file order: refresh derives the file number from the index.
        fileButtons.push_back(button);
    }
    return true;
}

void FileSelectLayer::refresh()
{
    for (std::size_t i = 0; i < fileButtons.size(); ++i) {
        if (engine::Node* lock = fileButtons[i]->getChildByName(kLockIcon)) {
            lock->setVisible(isLocked(static_cast<int>(i) + 1));
        }
    }
}
