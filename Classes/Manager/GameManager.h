#pragma once

#include <string>

#include "Ad/NendAdCache.h"
#include "Tools/Singleton.h"

// Progress, the tutorial flag, the interstitial counters, every sound the game makes and the
// native-ad caches. Progress and settings live in the engine's key-value store; the counters,
// the selected tune and the caches live in memory until shutdown() at the application's end.
// Main thread only.
class GameManager : public Singleton<GameManager> {
public:
    // A stage's progress, stored as its integer; it only ever rises.
    enum StageState { LOCK = 0, OPEN = 1, CLEAR = 2 };
    enum BgmType { NONE = 0, MAIN = 1, LAST = 2 };
    enum SeType { CORRECT = 0, INCORRECT = 1, CUTIN1 = 2, CUTIN2 = 3, SELECT_TALK = 4, SELECT = 5 };

    // Once, after the stage content has loaded: preloads the sounds, reads the sound setting
    // and selects the main tune.
    void initialize();

    StageState getStageState(int stage) const;
    // Stores `state` unless the stage already has a higher one, then flushes.
    void saveStageState(int stage, StageState state);

    bool isTutorial() const;
    void endTutorial();

    // Each shows an interstitial on every third call in this process.
    void checkStageSelectInterstitial();
    void checkIncorrectInterstitial();

    void preloadSound();
    // Selects a tune; the same tune again keeps playing without a restart.
    void startBgm(BgmType type);
    void stopBgm();
    // Plays an effect once when sound is on.
    void playSe(SeType type);
    // Flips the sound setting, starts or stops the music and stores the setting.
    void changeSoundEnable();
    bool isSoundEnable() const { return soundEnable; }
    BgmType getBgmType() const { return static_cast<BgmType>(bgmType); }

    // The native-ad client of an API key, made on the first request with that request's spot
    // id; later spot ids for the same key are ignored.
    nend_module::NendNativeAdClient* getNendclient(std::string apiKey, std::string spotId);
    // The ad node of a placement and position, made (and loading) on the first request and
    // kept until shutdown(). Screens only add it as a child.
    NendAd* getNendAd(std::string apiKey, std::string spotId, int position);
    // No ad client or node is cached (a fresh process, or after shutdown()).
    bool isNendCacheEmpty() const { return nendAds.empty(); }

    // The application's end, with the engine still up: drops the ad caches and stops the
    // music, so nothing of the manager's outlives the engine.
    void shutdown();

    // Tests only: back to the state of a fresh process (the store is left alone).
    void resetForTests();

private:
    friend class Singleton<GameManager>;
    GameManager() = default;
    ~GameManager() override = default;

    void playSelectedBgm();
    // Adds one to `counter`; on the third, shows an interstitial and starts again.
    static void countInterstitial(int& counter);

    bool soundEnable = false;
    int bgmType = NONE;
    int stageSelectInterstitialCount = 0;
    int incorrectInterstitialCount = 0;
    // The native-ad caches: clients by API key, ad nodes by API key and position.
    NendAdCache nendAds;
};
