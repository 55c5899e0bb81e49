#pragma once

#include <string>
#include <vector>

namespace engine {

// Background music and sound effects over SDL_mixer. File names resolve through FileUtils'
// search paths. With no audio device everything still works silently, and what would be
// playing stays observable (tests assert on it).
class AudioPlayer {
public:
    static AudioPlayer& getInstance();

    void preloadMusic(const std::string& file);
    void preloadEffect(const std::string& file);

    // Plays a tune from its start (looping if asked), replacing the one playing.
    void playMusic(const std::string& file, bool loop);
    // Stops the music; the loaded data stays.
    void stopMusic();
    bool isMusicPlaying() const;
    // The file of the tune playing, "" when none.
    const std::string& currentMusic() const;
    // How many times playMusic has started a tune in this process.
    int musicStartCount() const;

    // Plays an effect once; effects do not stop each other. Returns an id (0 when nothing could play).
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f);
    // Every effect started since the last clearEffectLog(), oldest first.
    const std::vector<std::string>& effectLog() const;
    void clearEffectLog();

    // Stops everything and frees the loaded data (shutdown).
    void shutdown();

private:
    AudioPlayer();
    ~AudioPlayer();
    struct Impl;
    Impl* impl_;
};

} // namespace engine
