#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

namespace nend_module {
class NendNativeAdClient;
class NendNativeAdBinder;
} // namespace nend_module

// One row of the chat: 640 wide, as tall as its content, anchored and positioned by its
// centre. It builds and restyles only its own children; the feed places it and finds the
// children by name ("talk_bg", "talk_icon", "talk_label", "talk_fukidashi", "tutorial_bg",
// "tutorial_label") for its hit tests.
class Talk : public engine::Node {
public:
    enum Kind { TEXT = 0, PICTURE = 1, NOTE = 2, AD = 4, BUTTON = 5, STAMP = 6, TUTORIAL = 7 };

    // The line id of rows that are not script lines; it never equals a stage's answer.
    static constexpr int kNoTalkId = INT_MAX;
    // Speakers with a meaning of their own.
    static constexpr int kPlayerCharaId = 0;
    static constexpr int kNoteCharaId = 16;
    static constexpr int kNeverSelectedCharaId = 28;

    // A message: TEXT (no image), PICTURE (an image file under image/illust/) or, for
    // character 16, a NOTE whatever the image.
    static Talk* create(int charaId, std::string text, std::string image, std::string charaName,
                        int talkId);
    // The player's stamp reply: approving, or refusing (one time in ten the rare picture).
    static Talk* createWithStamp(bool yes);
    // A left-side bubble that fills itself with a house ad once it has loaded.
    static Talk* createWithAd();
    // A row with one push button that runs `callback` when released on it.
    static Talk* createWithButton(std::function<void()> callback);
    // The player's fixed-size question bubble of the start-reasoning prompt.
    static Talk* createWithQuestion(std::string question);
    // The white note that opens the tutorial stage.
    static Talk* createWithTutorial(std::string text);

    bool init(int charaId, std::string text, std::string image, std::string charaName, int talkId);
    // The node's own init stays callable beside the message row's.
    using engine::Node::init;
    bool initWithStamp(bool yes);
    bool initWithAd();
    bool initWithButton(std::function<void()> callback);
    bool initWithQuestion(std::string question);
    bool initWithTutorial(std::string text);

    // Replaces the text of a TUTORIAL row's label; the row keeps its size.
    void setTutoial(std::string text);

    // Yellow bubble and tail (the bubble keeps its shape); nothing for character 28 or a row
    // without a bubble.
    void selectTalk();
    // Back to the look the row was built with.
    void deselectTalk();

    int kind = 0;
    int charaId = 0;
    std::string text;
    std::string image;
    // Kept for the profile card opened from the icon; not drawn.
    std::string charaName;
    int talkId = kNoTalkId;
    // The ad kind's client and binder, owned by the row. Destroying the row destroys the
    // client, which drops a load still in flight, so a late answer never reaches the row.
    std::unique_ptr<nend_module::NendNativeAdClient> adClient;
    std::unique_ptr<nend_module::NendNativeAdBinder> adBinder;

protected:
    Talk();
    ~Talk() override;

private:
    // The speaker icon scaled to 70 wide.
    static engine::Node* makeIcon(int chara);
    void onAdLoaded(int resultCode, const std::string& message);
    // Swaps the bubble and tail pictures (select and deselect share it).
    void restyle(const std::string& bubblePath, const std::string& tailPath, bool mirrorTail);
};
