#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Background music and sound effects over SDL_mixer. File names resolve through FileUtils'
// search paths; loaded data is cached by resolved path. The device opens on first use. With no
// audio device everything still works silently, and what the game asked to play stays
// observable (tests assert on it): the observers record requests by the names given, whether or
// not the file could be heard. Main thread only.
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

    // Plays an effect once (or looping); effects do not stop each other. Pitch is ignored (the
    // mixer has no per-channel pitch); pan runs from -1 (left) to 1 (right); gain from 0 to 1.
    // Returns an id, 0 when the file resolves nowhere or cannot be decoded; silent play (no
    // device) still returns an id.
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f);
    // Every effect started since the last clearEffectLog(), oldest first.
    const std::vector<std::string>& effectLog() const;
    void clearEffectLog();

    // Stops everything, frees the loaded data and closes the device; the next use opens it
    // again. Call before SDL_Quit.
    void shutdown();

    // Opens the device if needed and tells whether there is one (false: everything runs silently).
    bool hasDevice();

private:
    AudioPlayer();
    ~AudioPlayer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
