/*
 * Builds ten blank rows once and fills them again whenever another file is shown. init fixes the
 * geometry and gives each row's title and icon a fixed name; setCell finds them by that name,
 * writes the stage's data and sets the release handler. The lock test is handed over as a
 * function, so it reads the progress when it is called and not when the row is filled. refresh
 * repeats setCell to bring titles and icons up to date.
 */
#include "Layer/StageSelectLayer.h"

#include "Layer/FileSelectLayer.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"

namespace {

constexpr float kWidth = 640.0f;
constexpr float kHeight = 800.0f;
constexpr float kTitleWidth = 450.0f;
// The title's left edge and the icon's right edge keep this far from the row's sides.
constexpr float kSideMargin = 30.0f;
// Names of a row's two children, set in init and looked up in setCell; they have to match there.
constexpr const char* kTitle = "title";
constexpr const char* kState = "state";

} // namespace

StageSelectLayer* StageSelectLayer::create()
{
    return engine::createWith(new StageSelectLayer(), [](StageSelectLayer& layer) { return layer.init(); });
}

bool StageSelectLayer::init()
{
    if (!LayerColor::initWithColor(engine::Color4B{255, 255, 255, 0}, kWidth, kHeight)) {
        return false;
    }
    // Makes setPosition place the layer's centre instead of its bottom left corner.
    setIgnoreAnchorPointForPosition(false);

    for (int i = 0; i < kRowCount; ++i) {
        // Two backgrounds alternate, picture 1 on the even indexes, starting with the top row.
        engine::Button* row = engine::Button::create(engine::format("image/stage/stage_bg%d.png", i % 2 == 0 ? 1 : 2));
        if (!row) {
            row = engine::Button::create();
        }
        const float rowWidth = row->getContentSize().width;
        // Sets the row's place as well: at 80 high the centres run 760, 680 and so on down to 40,
        // and ten rows fill the 800 exactly.
        const float rowHeight = row->getContentSize().height;
        // Stacked from the top edge without gaps, each row as high as its picture.
        row->setPosition(engine::Vec2{kWidth / 2, kHeight - rowHeight / 2 - rowHeight * static_cast<float>(i)});

        engine::Label* title = engine::Label::createWithSystemFont("", "", 26, engine::Size{kTitleWidth, rowHeight},
                                                                   engine::TextHAlignment::LEFT,
                                                                   engine::TextVAlignment::CENTER);
        title->setTextColor(engine::Color4B{0, 0, 0, 255});
        // Centre at 225 + 30 = 255, so the 450-wide box begins at 30. The text is left-aligned
        // inside it.
        title->setPosition(kTitleWidth / 2 + kSideMargin, rowHeight / 2);
        title->setName(kTitle);
        row->addChild(title);

        // The lock is the icon until setCell puts in the one for the stage's progress.
        engine::Sprite* state = engine::Sprite::create("image/stage/lock.png");
        if (!state) {
            state = engine::Sprite::create();
        }
        state->setPosition(rowWidth - state->getContentSize().width / 2 - kSideMargin, rowHeight / 2);
        state->setName(kState);
        row->addChild(state);

        addChild(row);
        // The order matters: setCell takes the index here as the offset from the file's first
        // stage.
        stageButtons.push_back(row);
    }
    return true;
}

void StageSelectLayer::setCell(int file)
{
    // Remembered for refresh.
    fileNumber = file;
    StageManager* stages = StageManager::getInstance();
    for (int i = 0; i < static_cast<int>(stageButtons.size()); ++i) {
        engine::Button* row = stageButtons[static_cast<std::size_t>(i)];
        // If the file's first stage were 11, the row at index 3 would show stage 14.
        const int stage = FileSelectLayer::firstStageOf(file) + i;
        // The name follows the stage, so a row has to be looked up by its new name after the file
        // changes.
        row->setName(engine::format("stage_button_%d", stage));

        if (auto* title = dynamic_cast<engine::Label*>(row->getChildByName(kTitle))) {
            title->setString(engine::format("%d.%s", stage, stages->getStageInfo(stage).title.c_str()));
        }
        if (auto* state = dynamic_cast<engine::Sprite*>(row->getChildByName(kState))) {
            const std::string image = getStateImage(stage);
            // With no path, or one that does not load, the texture is cleared so that the icon of
            // the file shown before does not stay. The cast selects the texture overload.
            if (image.empty() || !state->setTexture(image)) {
                state->setTexture(static_cast<engine::Texture*>(nullptr));
            }
            // The three icons differ in width: each keeps its right edge the same distance in.
            const engine::Size rowSize = row->getContentSize();
            // In a row 640 wide, an icon 60 wide is centred at 580 and ends at 610.
            state->setPosition(rowSize.width - state->getContentSize().width / 2 - kSideMargin, rowSize.height / 2);
        }
        // A locked row takes the release silently, without the sound.
        ButtonActions::onRelease(
            row,
            [this, stage] {
                // Tested on release, so the owner can set onSelect after the rows are filled.
                if (onSelect) {
                    onSelect(stage);
                }
            },
            ButtonActions::Sound::Select,
            [stage] { return GameManager::getInstance()->getStageState(stage) != GameManager::LOCK; });
    }
}

void StageSelectLayer::refresh()
{
    // Before the first file there is nothing to read again.
    if (fileNumber != 0) {
        setCell(fileNumber);
    }
}

std::string StageSelectLayer::getStateImage(int stage)
{
    // There is no default case: a stored value outside the three leaves the switch and gives the
    // empty path, which setCell turns into a row without an icon.
    switch (GameManager::getInstance()->getStageState(stage)) {
    case GameManager::LOCK: return "image/stage/lock.png";
    case GameManager::OPEN: return "image/stage/open.png";
    case GameManager::CLEAR: return "image/stage/clear.png";
    }
    return "";
}
