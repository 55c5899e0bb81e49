// label_sheet.png and label_sheet_2x.png: text of several sizes, colours, widths and
// alignments, each on a box of its own size, at 1x and at 2x output.
#include <string>

#include "Sheets.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Color4B;
using engine::Label;
using engine::LayerColor;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

// The layout uses the same coordinates whatever the frame size, so only the output resolution
// differs between calls. Each call has a harness of its own, gone before the next one starts.
bool writeSheet(int frameWidth, int frameHeight, const std::string& path)
{
    engine::testing::HarnessOptions options;
    options.frameWidth = frameWidth;
    options.frameHeight = frameHeight;
    engine::testing::Harness harness(options);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LayerColor::create(Color4B{235, 240, 245, 255}));
    float y = 1100;
    // Captures y by reference: it is the upper edge of the next label, and each call moves it down
    // by the label's height and a gap of 24. A label 120 high moves it by 144.
    auto add = [&](Label* label, Color4B colour, Color4B background) {
        label->setTextColor(colour);
        // The label hangs from its top left corner at y, while the box is placed by its lower left
        // corner, hence y - size.height below. Both then cover the same area.
        label->setAnchorPoint(Vec2{0, 1});
        label->setPosition(Vec2{30, y});
        const Size& size = label->getContentSize();
        LayerColor* box = LayerColor::create(background, size.width, size.height);
        box->setPosition(Vec2{30, y - size.height});
        // The box goes in before the label, or it would be drawn over the text.
        scene->addChild(box);
        scene->addChild(label);
        y -= size.height + 24;
    };
    const Color4B black{0, 0, 0, 255};
    const Color4B white{255, 255, 255, 255};
    add(Label::createWithSystemFont(
            "昨日の夜、駅前のコンビニで彼を見かけたの。「こんな時間に何してるの？」って聞いたら、"
            "慌てて帰っていったわ。あれは絶対に何か隠してる。",
            "", 26, Size{300, 0}),
        black, white);
    // A size of 0 by 0 sets no wrapping width, so the only line break is the one in the text.
    add(Label::createWithSystemFont("ダメ男をつかまえました！\n#zanmo男", "", 32, Size{0, 0}),
        white, Color4B{60, 160, 90, 255});
    // The box is wider than the text, so that the alignment shows: 13 full-width characters at 26
    // take about 338 of the 500 units.
    add(Label::createWithSystemFont("あと３回見ることができます", "", 26, Size{500, 0},
                                    TextHAlignment::CENTER),
        black, white);
    add(Label::createWithSystemFont("登場人物紹介", "", 45), black, white);
    // Vertical alignment needs a fixed height with room to spare, here 120 for text of size 26.
    add(Label::createWithSystemFont("右寄せ・中央（縦）の箱", "", 26, Size{450, 120},
                                    TextHAlignment::RIGHT, TextVAlignment::CENTER),
        black, white);
    add(Label::createWithSystemFont("Mixed 日本語 and English text, wrapped at 300 units.", "",
                                    24, Size{300, 0}),
        black, white);
    harness.runScene(scene);
    return sheets::save(harness, path);
}

} // namespace

bool sheets::writeLabelSheets(const std::string& dir)
{
    const bool single = writeSheet(640, 1136, dir + "label_sheet.png");
    // Twice 640 by 1136 in both directions. It is drawn even when the first sheet failed, because
    // the results are combined only afterwards.
    const bool doubled = writeSheet(1280, 2272, dir + "label_sheet_2x.png");
    return single && doubled;
}
