/*
 * Progress and settings go straight through to the key-value store, with a flush after each write,
 * while the chosen tune, the sound flag and the interstitial counters are plain members. The tune
 * is recorded even while sound is off, so switching sound on can start it later. initialize() has
 * to run before sound is wanted, because the sound flag is false until it has been read from the
 * store.
 */
#include "Manager/GameManager.h"

#include "Manager/NativeManager.h"
#include "engine/AudioPlayer.h"
#include "engine/KeyValueStore.h"
#include "engine/StringUtils.h"

namespace {

constexpr const char* kBgmMain = "bgm_main.mp3";
constexpr const char* kBgmLast = "bgm_last.mp3";

const char* effectFile(GameManager::SeType type)
{
    // The switch has no default, so a value outside the enum falls through to the null below,
    // which playSe() takes as nothing to play.
    switch (type) {
    case GameManager::CORRECT: return "se_correct.mp3";
    case GameManager::INCORRECT: return "se_incorrect.mp3";
    case GameManager::CUTIN1: return "se_cutin1.mp3";
    case GameManager::CUTIN2: return "se_cutin2.mp3";
    case GameManager::SELECT_TALK: return "se_select_talk.mp3";
    case GameManager::SELECT: return "se_select.mp3";
    }
    return nullptr;
}

engine::KeyValueStore& store()
{
    return engine::KeyValueStore::shared();
}

} // namespace

void GameManager::initialize()
{
    preloadSound();
    // Read before startBgm(), which checks this flag; with its initial false the main tune would
    // be selected but stay silent.
    soundEnable = store().getBool("SoundEnable", true);
    startBgm(MAIN);
}

GameManager::StageState GameManager::getStageState(int stage) const
{
    // With nothing stored, stage 1 reads as OPEN and every other stage as LOCK, so a new player
    // has one stage to enter.
    const int fallback = stage == 1 ? OPEN : LOCK;
    const int value = store().getInt(engine::format("StageState%d", stage), fallback);
    // Only this game writes the key; anything else reads as the default.
    if (value < LOCK || value > CLEAR) {
        return static_cast<StageState>(fallback);
    }
    return static_cast<StageState>(value);
}

void GameManager::saveStageState(int stage, StageState state)
{
    // Progress never falls: saving OPEN (1) on a stage at CLEAR (2) returns here. An equal state
    // passes and is simply written again.
    if (getStageState(stage) > state) {
        return;
    }
    store().setInt(engine::format("StageState%d", stage), state);
    store().flush();
}

bool GameManager::isTutorial() const
{
    return store().getBool("isTutorial", true);
}

void GameManager::endTutorial()
{
    store().setBool("isTutorial", false);
    store().flush();
}

void GameManager::checkStageSelectInterstitial()
{
    countInterstitial(stageSelectInterstitialCount);
}

void GameManager::checkIncorrectInterstitial()
{
    countInterstitial(incorrectInterstitialCount);
}

void GameManager::countInterstitial(int& counter)
{
    ++counter;
    // Calls one and two only count; the third shows the ad and resets to 0, so the next comes on
    // the sixth. The counter is a reference, so stage selection and wrong answers count
    // separately.
    if (counter == 3) {
        NativeManager::showIntestitial();
        counter = 0;
    }
}

void GameManager::preloadSound()
{
    auto& audio = engine::AudioPlayer::getInstance();
    audio.preloadMusic(kBgmMain);
    audio.preloadMusic(kBgmLast);
    // These names repeat those in effectFile(); a new effect has to be added in both places to be
    // preloaded.
    for (const char* file : {"se_correct.mp3", "se_cutin1.mp3", "se_cutin2.mp3", "se_incorrect.mp3",
                             "se_select.mp3", "se_select_talk.mp3"}) {
        audio.preloadEffect(file);
    }
}

void GameManager::startBgm(BgmType type)
{
    if (type == bgmType) {
        return;
    }
    // Set before the sound check so that a tune chosen while muted is the one changeSoundEnable()
    // starts.
    bgmType = type;
    if (!soundEnable) {
        return;
    }
    playSelectedBgm();
}

void GameManager::playSelectedBgm()
{
    auto& audio = engine::AudioPlayer::getInstance();
    switch (bgmType) {
    case MAIN: audio.playMusic(kBgmMain, true); break;
    case LAST: audio.playMusic(kBgmLast, true); break;
    default: break;
    }
}

void GameManager::stopBgm()
{
    // The selection in bgmType stays, which is what lets changeSoundEnable() bring the same tune
    // back.
    engine::AudioPlayer::getInstance().stopMusic();
}

void GameManager::playSe(SeType type)
{
    if (!soundEnable) {
        return;
    }
    if (const char* file = effectFile(type)) {
        engine::AudioPlayer::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
    }
}

void GameManager::changeSoundEnable()
{
    soundEnable = !soundEnable;
    if (soundEnable) {
        // Calls the player directly, since startBgm() would return early for the tune already
        // selected.
        playSelectedBgm();
    } else {
        stopBgm();
    }
    store().setBool("SoundEnable", soundEnable);
    store().flush();
}

void GameManager::shutdown()
{
    nendAds.clear();
    stopBgm();
    // With the selection cleared, a later startBgm(MAIN) counts as a change and is not skipped as
    // a repeat.
    bgmType = NONE;
}

void GameManager::resetForTests()
{
    nendAds.clear();
    soundEnable = false;
    bgmType = NONE;
    stageSelectInterstitialCount = 0;
    incorrectInterstitialCount = 0;
}

nend_module::NendNativeAdClient* GameManager::getNendclient(std::string apiKey, std::string spotId)
{
    return nendAds.getClient(apiKey, spotId);
}

NendAd* GameManager::getNendAd(std::string apiKey, std::string spotId, int position)
{
    return nendAds.getAd(apiKey, spotId, position);
}
