/*
 * Drives the audio player through SDL's dummy driver, or one that does not exist, and checks what
 * it reports about music and effects. The fixture writes short tones and a broken file into a
 * temporary resource root, then puts the old root and search paths back. The player is one shared
 * instance, so a test picks a driver first, which shuts the player down, and only then uses it.
 * Where the player's own answers are not enough, the tests ask SDL_mixer directly.
 */
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/AudioPlayer.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

using engine::AudioPlayer;
using engine::FileUtils;

// A mono 16-bit tone of `seconds`, as a minimal RIFF/WAVE file.
void writeTone(const std::string& path, double seconds)
{
    const std::uint32_t rate = 22050;
    // Half a second gives 11025 samples, which take 22050 bytes.
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::vector<std::int16_t> data(samples);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // A square wave that changes sign every 25 samples. A full period is 50 samples, so the
        // pitch is 22050 / 50 = 441 Hz.
        data[i] = static_cast<std::int16_t>((i / 25) % 2 ? 8000 : -8000);
    }
    // WAV fields are little-endian, and these helpers write the machine's own byte order, so they
    // rely on a little-endian host.
    auto u32 = [](std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus the
    // data, or 22086 for half a second.
    u32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, 1); // mono
    u32(out, rate);
    // Bytes per second: one channel of two bytes per sample, so 44100.
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, samples * 2);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(samples * 2));
}

// Resources in a temporary root with a "sound" search path, and a chosen SDL audio driver.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::setLogToStderr(false);
        // Saved before anything is replaced, since TearDown has only these copies to restore from.
        savedRoot_ = FileUtils::getInstance().getResourceRoot();
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        std::filesystem::create_directory(dir_.path() / "sound");
        writeTone(dir_.file("sound/main.wav"), 0.5);
        writeTone(dir_.file("sound/last.wav"), 0.5);
        writeTone(dir_.file("sound/se_select.wav"), 0.5);
        // A file that is found by name but cannot be decoded, unlike one that is missing.
        std::ofstream(dir_.file("sound/broken.mp3")) << "this is not audio at all";
        FileUtils::getInstance().setResourceRoot(dir_.path().string());
        FileUtils::getInstance().setSearchPaths({"sound"});
    }
    void TearDown() override
    {
        useDriver("dummy");
        FileUtils::getInstance().setResourceRoot(savedRoot_);
        FileUtils::getInstance().setSearchPaths(savedPaths_);
        engine::setLogToStderr(true);
    }
    // SDL reads this variable when its audio starts, so the player has to be shut down first for
    // the new driver to count.
    static void useDriver(const char* driver)
    {
        AudioPlayer::getInstance().shutdown();
        setenv("SDL_AUDIODRIVER", driver, 1);
    }

    TempDir dir_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

// The same requests give the same observable story with and without a device.
TEST_F(AudioPlayerTest, MusicAndEffectsAreObservableWithOrWithoutDevice)
{
    struct Case {
        const char* driver;
        bool device;
    };
    // The dummy driver accepts sound without any hardware. SDL knows no driver by the second name,
    // so opening a device fails.
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        useDriver(c.driver);
        AudioPlayer& audio = AudioPlayer::getInstance();
        EXPECT_EQ(audio.hasDevice(), c.device);
        audio.preloadMusic("main.wav");
        audio.preloadEffect("se_select.wav");
        // Lets the log comparison below see just the three requests of this pass.
        audio.clearEffectLog();
        // The counter is compared with its value here, and the three playMusic calls below must
        // add exactly 3.
        const int starts = audio.musicStartCount();

        EXPECT_FALSE(audio.isMusicPlaying());
        audio.playMusic("main.wav", true);
        EXPECT_EQ(audio.currentMusic(), "main.wav");
        EXPECT_TRUE(audio.isMusicPlaying());
        // Started without a stop in between: the new tune takes the place of the old one.
        audio.playMusic("last.wav", true);
        EXPECT_EQ(audio.currentMusic(), "last.wav");
        audio.stopMusic();
        EXPECT_EQ(audio.currentMusic(), "");
        EXPECT_FALSE(audio.isMusicPlaying());
        audio.playMusic("last.wav", true); // after a stop the data is still there
        EXPECT_EQ(audio.currentMusic(), "last.wav");
        EXPECT_EQ(audio.musicStartCount(), starts + 3);

        unsigned int a = audio.playEffect("se_select.wav", false, 1.0f, 0.0f, 1.0f);
        unsigned int b = audio.playEffect("se_select.wav", false, 1.0f, -1.0f, 0.5f);
        unsigned int missing = audio.playEffect("se_none.wav");
        EXPECT_NE(a, 0u);
        EXPECT_NE(b, 0u);
        // Playing the same file twice gives two separate ids; 0 is kept for failure.
        EXPECT_NE(a, b);
        EXPECT_EQ(missing, 0u);
        // Requests are logged by the names given, heard or not.
        EXPECT_EQ(audio.effectLog(), (std::vector<std::string>{"se_select.wav", "se_select.wav", "se_none.wav"}));
        audio.stopMusic();
    }
}

TEST_F(AudioPlayerTest, EffectsDoNotStopEachOther)
{
    useDriver("dummy");
    AudioPlayer& audio = AudioPlayer::getInstance();
    ASSERT_TRUE(audio.hasDevice());
    // More than the mixer's first allocation of channels, all at once.
    const int count = 24;
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(audio.playEffect("se_select.wav"), 0u) << i;
    }
    // With -1 the mixer counts all playing channels. Each tone lasts half a second, so the loop
    // must finish before the first one ends.
    EXPECT_EQ(Mix_Playing(-1), count);
}

TEST_F(AudioPlayerTest, Mp3DecodesAndGarbageDoesNot)
{
#ifndef TM_AUDIO_FIXTURES
    GTEST_SKIP() << "no MP3 fixture (lame not found at configure time)";
#else
    useDriver("dummy");
    AudioPlayer& audio = AudioPlayer::getInstance();
    ASSERT_TRUE(audio.hasDevice());
    // The "sound" folder stays in the list so that broken.mp3 is still found and fails in
    // decoding, not in lookup.
    FileUtils::getInstance().setSearchPaths({"sound", TM_AUDIO_FIXTURES});
    EXPECT_NE(audio.playEffect("tone.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("broken.mp3"), 0u);
    audio.playMusic("tone.mp3", true);
    EXPECT_EQ(audio.currentMusic(), "tone.mp3");
    // The player reports music as playing even without a device, so the mixer itself is asked.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
#endif
}

// The packaged sounds are what players hear: each must decode, as music and as an effect.
TEST_F(AudioPlayerTest, EveryPackagedSoundDecodes)
{
    // The real resources, not the temporary root of the fixture.
    const std::filesystem::path sounds = std::filesystem::path(TM_RESOURCES_DIR) / "sound";
    if (!std::filesystem::is_directory(sounds)) {
        GTEST_SKIP() << "no packaged sounds yet";
    }
    useDriver("dummy");
    AudioPlayer& audio = AudioPlayer::getInstance();
    ASSERT_TRUE(audio.hasDevice());
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        EXPECT_NE(audio.playEffect(path), 0u) << "does not decode";
        // Music and effects are loaded in different ways by the mixer, so a file could pass one
        // check and fail the other.
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        EXPECT_NE(music, nullptr) << Mix_GetError();
        if (music) {
            Mix_FreeMusic(music);
        }
        ++checked;
    }
    // An empty folder would otherwise pass without a single sound having been tried.
    EXPECT_GT(checked, 0);
}

} // namespace
