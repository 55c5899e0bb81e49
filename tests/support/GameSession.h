#pragma once

class RecordingHost;

// The game as start-up leaves it, for tests that open its screens without AppDelegate: the
// managers as a fresh process has them, a recording host in place of the phone's, the folders
// start-up adds to the search paths, the packaged content and the sound setting loaded, and
// the scenes registered with the router. Needs a running harness (the store and the files).
class GameSession {
public:
    // Returns the host now installed (owned by the bridge). Without `loadContent` the stage
    // content stays unloaded and only the sound setting is read.
    static RecordingHost* begin(bool loadContent = true);
    // Removes the host and resets the managers.
    static void end();
    // "sound", "data" and "font" on the search paths, once each.
    static void addStartupSearchPaths();

    GameSession() = delete;
};
