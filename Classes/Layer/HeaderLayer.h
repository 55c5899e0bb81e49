#pragma once

#include <functional>
#include <string>

#include "engine/Layer.h"
#include "engine/RefPtr.h"

namespace engine {
class Button;
class Label;
} // namespace engine

// The title bar of the stage select and gameplay screens: a title, back at the left edge,
// profile or help next to it, hint or skip at the right edge. Profile opens the cast list
// itself; every other button runs the callback its scene wrote. Positioned by its centre.
class HeaderLayer : public engine::Layer {
public:
    static HeaderLayer* create();
    bool init() override;

    void setTitle(const std::string& title);
    // Shows or hides the profile and help buttons, which share one place.
    void setButton(bool profile, bool help);
    // Hint and skip share the right edge: showing one hides the other.
    void setHintButton(bool show);
    void setSkipButton(bool show);
    void setBack(bool show);
    // Opens the cast list above the bar's parent, once.
    void openProfile();

    // Written by the scenes.
    std::function<void()> onBack;
    std::function<void()> onHelp;
    std::function<void()> onHint;
    std::function<void()> onSkip;
    // While false every button ignores releases and plays no sound.
    bool buttonsEnabled = true;

    engine::Button* getBackButton() const { return backButton; }
    engine::Button* getProfileButton() const { return profileButton; }
    engine::Button* getHintButton() const { return hintButton; }
    engine::Button* getHelpButton() const { return helpButton; }
    engine::Button* getSkipButton() const { return skipButton; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    // The cast list opened from the bar, while it is open.
    engine::Node* getProfileLayer() const { return profileLayer.get(); }

private:
    HeaderLayer() = default;

    // The bar's own children, owned by the scene graph.
    engine::Button* backButton = nullptr;
    engine::Button* profileButton = nullptr;
    engine::Button* hintButton = nullptr;
    engine::Button* helpButton = nullptr;
    engine::Button* skipButton = nullptr;
    engine::Label* titleLabel = nullptr;
    // A child of the bar's parent; held so that a list closed some other way is not reached
    // through a dangling pointer.
    engine::RefPtr<engine::Node> profileLayer;
};
