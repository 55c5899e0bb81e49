/*
 * Plays one tune at a time and a growing number of overlapping effects through SDL_mixer, and
 * keeps its records going when there is no sound device. Playing or preloading resolves the name,
 * opens the device on first use, then takes the decoded data from a cache keyed by path. The
 * current tune, the start count and the effect log are updated before a sound is attempted, so
 * they do not depend on hearing it. After shutdown() the next use opens the device afresh.
 */
#include "engine/AudioPlayer.h"

#include <algorithm>
#include <map>
#include <set>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// The channel count a fresh device starts with; freeChannel() doubles it from here, 16 to 32 to
// 64.
constexpr int kChannels = 16;
// Effects never cut each other off: when every channel is busy more are added, up to this.
constexpr int kMaxChannels = 64;

} // namespace

struct AudioPlayer::Impl {
    enum class Device { Untried, Open, Missing };

    Device device = Device::Untried;
    std::map<std::string, Mix_Music*> music;   // by resolved path; null when it would not load
    std::map<std::string, Mix_Chunk*> effects; // by resolved path; null when it would not load
    std::set<std::string> reported;            // names already logged as missing or unreadable
    std::string current;
    bool currentLoops = false;
    int startCount = 0;
    std::vector<std::string> effectLog;
    unsigned int nextEffectId = 1;

    bool openDevice() {
        if (device != Device::Untried) {
            return device == Device::Open;
        }
        // Assumed until the end is reached, so the early returns below leave it set and later
        // calls fail at once instead of trying the hardware again.
        device = Device::Missing;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no audio system (%s); playing silently", SDL_GetError());
            return false;
        }
        // A missing MP3 decoder is not fatal: other formats can still play, and an MP3 fails later
        // in load().
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
            log("audio: no MP3 decoder (%s)", Mix_GetError());
        }
        // Stereo at 44100 Hz in buffers of 1024 frames, about 23 ms each (1024 / 44100).
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("audio: no audio device (%s); playing silently", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        device = Device::Open;
        return true;
    }

    std::string resolve(const std::string& file) {
        std::string path = FileUtils::getInstance().fullPathForFilename(file);
        // insert() tells whether the name was new, which keeps a file asked for repeatedly to one
        // log line.
        if (path.empty() && reported.insert(file).second) {
            log("audio: %s not found", file.c_str());
        }
        return path;
    }

    template <typename T, typename Load>
    T* load(std::map<std::string, T*>& cache, const std::string& file, Load loader) {
        std::string path = resolve(file);
        if (path.empty() || !openDevice()) {
            return nullptr;
        }
        auto it = cache.find(path);
        if (it == cache.end()) {
            // A failed load is cached as null as well, which spares decoding a bad file again on
            // the next call.
            T* data = loader(path.c_str());
            if (!data && reported.insert(file).second) {
                log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
            }
            it = cache.emplace(path, data).first;
        }
        return it->second;
    }

    Mix_Music* loadMusic(const std::string& file) { return load(music, file, Mix_LoadMUS); }
    Mix_Chunk* loadEffect(const std::string& file) {
        return load(effects, file, [](const char* path) { return Mix_LoadWAV(path); });
    }

    int freeChannel() {
        int channel = Mix_GroupAvailable(-1);
        int count = Mix_AllocateChannels(-1);
        if (channel < 0 && count < kMaxChannels) {
            Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
            channel = Mix_GroupAvailable(-1);
        }
        return channel;
    }

    void shutdown() {
        current.clear();
        if (device == Device::Open) {
            // Playback stops before the data is freed, and the data is freed before the device it
            // was decoded for is closed.
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            for (auto& [path, data] : effects) {
                if (data) {
                    Mix_FreeChunk(data);
                }
            }
            for (auto& [path, data] : music) {
                if (data) {
                    Mix_FreeMusic(data);
                }
            }
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        effects.clear();
        music.clear();
        reported.clear();
        device = Device::Untried;
    }
};

AudioPlayer& AudioPlayer::getInstance() {
    static AudioPlayer player;
    return player;
}

AudioPlayer::AudioPlayer() : impl_(std::make_unique<Impl>()) {}

AudioPlayer::~AudioPlayer() { impl_->shutdown(); }

void AudioPlayer::preloadMusic(const std::string& file) { impl_->loadMusic(file); }

void AudioPlayer::preloadEffect(const std::string& file) { impl_->loadEffect(file); }

void AudioPlayer::playMusic(const std::string& file, bool loop) {
    impl_->current = file;
    impl_->currentLoops = loop;
    ++impl_->startCount;
    if (Mix_Music* data = impl_->loadMusic(file)) {
        // Replaces the tune playing and starts from the beginning.
        if (Mix_PlayMusic(data, loop ? -1 : 1) != 0) {
            log("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
        }
    } else if (impl_->device == Impl::Device::Open) {
        // The new tune cannot be played, so the old one must not go on under its name.
        Mix_HaltMusic();
    }
}

void AudioPlayer::stopMusic() {
    impl_->current.clear();
    if (impl_->device == Impl::Device::Open) {
        Mix_HaltMusic();
    }
}

bool AudioPlayer::isMusicPlaying() const { return !currentMusic().empty(); }

// Without an open device there is no mixer to ask, so a tune played once counts as playing until
// it is stopped or replaced.
const std::string& AudioPlayer::currentMusic() const {
    static const std::string none;
    // A tune played once has ended when the mixer says so; a looping one plays until stopped.
    if (!impl_->currentLoops && impl_->device == Impl::Device::Open && Mix_PlayingMusic() == 0) {
        return none;
    }
    return impl_->current;
}

int AudioPlayer::musicStartCount() const { return impl_->startCount; }

unsigned int AudioPlayer::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                     float gain) {
    impl_->effectLog.push_back(file);
    if (impl_->device != Impl::Device::Open && !impl_->openDevice()) {
        // Silent, but a file that exists still gets an id, as it would with sound; 0 means not
        // played.
        return impl_->resolve(file).empty() ? 0 : impl_->nextEffectId++;
    }
    Mix_Chunk* data = impl_->loadEffect(file);
    if (!data) {
        return 0;
    }
    int channel = impl_->freeChannel();
    if (channel < 0) {
        log("audio: every channel busy; %s not played", file.c_str());
        return 0;
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    gain = std::clamp(gain, 0.0f, 1.0f);
    // A channel keeps its last volume, so it is set for each effect, before playback starts; a
    // gain of 0.5 gives 64 of 128.
    Mix_Volume(channel, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
    // The side away from the pan is turned down, the other stays full: pan 0.5 gives left 128 and
    // right 255, pan -1 gives left 255 and right 0.
    auto left = static_cast<Uint8>(255.0f * (pan > 0.0f ? 1.0f - pan : 1.0f) + 0.5f);
    auto right = static_cast<Uint8>(255.0f * (pan < 0.0f ? 1.0f + pan : 1.0f) + 0.5f);
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, data, loop ? -1 : 0) < 0) {
        log("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
        return 0;
    }
    return impl_->nextEffectId++;
}

const std::vector<std::string>& AudioPlayer::effectLog() const { return impl_->effectLog; }

void AudioPlayer::clearEffectLog() { impl_->effectLog.clear(); }

void AudioPlayer::shutdown() { impl_->shutdown(); }

bool AudioPlayer::hasDevice() { return impl_->openDevice(); }

} // namespace engine
