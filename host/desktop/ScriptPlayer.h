#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/InputEvents.h"
#include "engine/Vec2.h"

// Plays a list of steps into the running game, one frame at a time: waits, taps and drags in
// design coordinates, screenshots, answers as the host, and presses of what the screens show,
// found by name: on the stage select a file or a stage (file N, stage N), in a stage its
// buttons and lines (reason, line N, answer, close), anywhere a named button (press NAME). A
// press whose target is not on screen, or is locked, fails the script there. The keys, the
// right button and the wheel of a computer (key NAME, rclick X Y, wheel N X Y) reach the game
// as the desktop loop would send them. Driven by the main loop's per-frame hook; main thread
// only.
class ScriptPlayer {
public:
    struct Step {
        enum class Kind { Wait, Tap, Drag, Shot, Host, Press, Key, RightClick, Wheel };
        // What a Press step presses, found in the running game when the step begins.
        enum class Target { StartButton, ReasoningPrompt, ChatLine, AnswerButton, Close, Named, File, Stage };
        Kind kind = Kind::Wait;
        Target target = Target::StartButton;
        int line = 0; // in the script file, from 1
        int chatLine = 0; // ChatLine: the script line of the stage
        int number = 0; // File, Stage: the file or stage number
        engine::Key key = engine::Key::Enter; // Key, with Alt held when `alt`
        bool alt = false;
        float notches = 0; // Wheel: positive away from the player
        engine::Vec2 from; // also where RightClick and Wheel happen
        engine::Vec2 to;
        double seconds = 0;
        std::string text; // shot: file; host: event name; press: button name
    };

    // Reads a script: one step per line, blank lines and lines starting with '#' skipped.
    // False with "FILE:LINE: reason" in `error` at the first line that cannot be used.
    [[nodiscard]] static bool parse(const std::string& text, const std::string& fileName,
                                    std::vector<Step>& out, std::string& error);

    explicit ScriptPlayer(std::vector<Step> steps);

    // Advances by one frame of `dt` seconds; input for this frame goes to the event
    // dispatcher now.
    void update(double dt);
    bool isFinished() const { return next_ >= steps_.size() && !pressed_; }
    // Screenshots that could not be written, as "FILE:LINE: reason".
    const std::vector<std::string>& failures() const { return failures_; }

private:
    void begin(const Step& step);
    void finishStep();
    // Ends the script at this step with "line N: reason".
    void fail(const Step& step, const std::string& reason);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool running_ = false; // steps_[next_] has begun
    double elapsed_ = 0;
    bool pressed_ = false;
    engine::Vec2 pressAt_; // where a Press step touched
    int framesInStep_ = 0;
    bool shotDone_ = false;
    std::vector<std::string> failures_;
    // The screenshot completion may run after this player is gone; it checks this token.
    std::shared_ptr<ScriptPlayer*> self_;
};
