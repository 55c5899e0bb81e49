#pragma once

#include <string>
#include <vector>

#include "engine/LayerColor.h"

// One character's profile card over the dimmed screen: the character's backdrop and icon,
// then a picture of their words, or, for a character without a name of their own, the name
// passed in and an ad. Close and share buttons sit at the card's bottom corners; share hands
// the host a text naming the character and the screenshot saved by saveScreenShot. Modal;
// positioned by its centre.
class ProfileDetailLayer : public engine::LayerColor {
public:
    // The picture shared from a card, in the writable directory; every card overwrites it.
    static constexpr const char* kScreenshotFile = "screenshot.png";
    // Characters 0 to 5 have a name and a picture of their words.
    static constexpr int kNamedCharacters = 6;

    // `name` is shown and shared only for a character without a name of their own.
    static ProfileDetailLayer* create(int characterId, std::string name);
    using engine::LayerColor::init;
    virtual bool init(int characterId, std::string name);

    // Saves the running screen, this card included, as the screenshot. The file is written
    // during the next frame; the opener calls this right after adding the card.
    void saveScreenShot();

    // Leaving the screen (closing) lets the card's pictures go from the texture cache at the
    // end of the frame.
    void onExit() override;

    // The names of characters 0 to 5, from "data/CharacterNames.json" (empty names, logged,
    // when the file cannot be read).
    static std::vector<std::string> characterNames();
    // What a card shares for a character of that name.
    static std::string shareText(const std::string& name);

private:
    ProfileDetailLayer() = default;
};
