#pragma once

#include <array>
#include <functional>
#include <string>

#include "Tools/DesktopActions.h"
#include "engine/LayerColor.h"
#include "engine/RefPtr.h"

namespace engine {
class Scene;
}
class FileSelectLayer;
class HeaderLayer;
class NendAd;
class StageSelectLayer;

// The screen between the title and the stages: the file list and the stage list side by side,
// one screen width apart, of which one is on screen at a time; a row of three small native ads
// above them and the header at the top. An open file slides the stage list in from the right,
// the header's back slides it out again (or, from the file list, returns to the title), and a
// stage that is not locked opens the gameplay scene for it.
class StageSelect : public engine::LayerColor, public DesktopActions {
public:
    enum DispType { FILE_SELECT = 0, STAGE_SELECT = 1, MOVING = 2 };

    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kAdScale = 0.32f;
    // Between the ads' appearances.
    static constexpr float kAdDelaySeconds = 0.2f;

    // A new scene holding StageSelect::create() as its "main_layer".
    static engine::Scene* createScene();
    static StageSelect* create();
    bool init() override;
    // Each time the screen comes up, also back from a stage: the interstitial count, the music,
    // and both lists brought up to date with the stored progress.
    void onEnter() override;
    // Finds which list is centred, if any, and switches the mode to it.
    void update(float dt) override;

    // Switches the header's back and its buttons to the mode.
    void changeDispType(DispType type);
    // Slides both lists one screen width: true brings the file list back, false the stage list in.
    void layerMove(bool toFiles);

    // The lists have no default: Enter does nothing. Esc is the header's back: the stage list
    // slides out, the file list returns to the title.
    bool advance() override { return false; }
    bool goBack() override;

    // Builds the gameplay scene a chosen stage opens (SceneRouter::createPlayScene until set).
    std::function<engine::Scene*(int stage)> createPlayScene;
    // Shows the platform's alert with a message and a title. Until the opener gives one, the
    // message goes to the debug log.
    std::function<void(const std::string& message, const std::string& title)> showAlert;

    DispType getDispType() const { return dispType; }
    FileSelectLayer* getFileSelectLayer() const { return fileSelectLayer; }
    StageSelectLayer* getStageSelectLayer() const { return stageSelectLayer; }
    HeaderLayer* getHeaderLayer() const { return headerLayer; }
    // The ad node at a position of the row (0 right, 1 middle, 2 left), null until it is shown.
    NendAd* getNendAd(int position) const;

private:
    StageSelect() = default;

    void onFileSelected(int file);
    void onStageSelected(int stage);
    // The ad at `position` in its white box, in its place in the row.
    void addAdBox(int position);
    bool isSliding() const;
    // Scene changes start only from the top of the stack: a second request during the fade
    // would take the scene below with it.
    bool isTopScene() const;

    // Children of this layer, owned by the scene graph.
    FileSelectLayer* fileSelectLayer = nullptr;
    StageSelectLayer* stageSelectLayer = nullptr;
    HeaderLayer* headerLayer = nullptr;
    DispType dispType = FILE_SELECT;
    // Lent by the ad cache, which keeps them after this screen is gone.
    std::array<engine::RefPtr<NendAd>, 3> nendAds;
};
