/*
 * Reads a script into a list of steps and plays them as touches, keys, wheel turns and host
 * answers, paced by the frames. parse checks the whole text before anything is played; update,
 * called with the frame's time, then works through the list. begin sends a step's first action,
 * and for most kinds a later update call finishes it, so the game gets a frame in between, for
 * instance between press and release. A step whose target cannot be pressed ends the script, while
 * a failed screenshot is noted and the script goes on.
 */
#include "ScriptPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "FrameCapture.h"
#include "ScriptTargets.h"
#include "Manager/NativeManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/InputEvents.h"

namespace {

// Began, moved and ended events share this id, so they belong to one touch. Steps run one after
// another, so one id is enough.
constexpr int kTouchId = 0;
// A screenshot that never completes (no drawing) gives up after this many frames.
constexpr int kShotFrameLimit = 120;

// Matched exactly, case included, and passed on unchanged to NativeManager::dispatchHostAnswer.
const char* const kHostEvents[] = {"confirm_positive", "confirm_negative", "adstir_callback_sccess",
                                   "adstir_callback_failed"};

// The names a key step takes, as --help lists them.
constexpr struct {
    const char* name;
    engine::Key key;
    bool alt;
} kKeys[] = {
    {"Enter", engine::Key::Enter, false},     {"Space", engine::Key::Space, false},
    {"Escape", engine::Key::Escape, false},   {"PageUp", engine::Key::PageUp, false},
    {"PageDown", engine::Key::PageDown, false}, {"Home", engine::Key::Home, false},
    {"End", engine::Key::End, false},         {"Up", engine::Key::Up, false},
    {"Down", engine::Key::Down, false},       {"Left", engine::Key::Left, false},
    {"Right", engine::Key::Right, false},     {"F11", engine::Key::F11, false},
    {"Alt+Enter", engine::Key::Enter, true},  {"Plus", engine::Key::Plus, false},
    {"Minus", engine::Key::Minus, false},
};

// Ignores case, so "pageup" finds "PageUp". The lengths are compared first because std::equal
// would otherwise read past the end of b. The casts are needed because tolower is undefined for
// negative char values.
bool sameName(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes a whole word and then demands that strtod use all of it, so "12px" is refused as a number
// and not read as 12 with "px" left over. "nan" and "inf" are refused too. `out` may be changed
// even when the result is false.
bool readNumber(std::istringstream& in, double& out)
{
    std::string word;
    if (!(in >> word)) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out);
}

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

} // namespace

// When the result is false, `out` may hold the steps of earlier lines, so use it only on success.
// Whether a button, stage or chat line exists is not known here; that comes out when the step
// begins.
bool ScriptPlayer::parse(const std::string& text, const std::string& fileName, std::vector<Step>& out,
                         std::string& error)
{
    out.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank lines and comments are counted as well, so the number matches what an editor
        // shows.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream in(line);
        std::string command;
        if (!(in >> command) || command[0] == '#') {
            continue;
        }
        // Returns false so that a branch can set the message and leave parse in one statement.
        auto fail = [&](const std::string& reason) {
            error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        };
        Step step;
        step.line = number;
        double a = 0, b = 0, c = 0, d = 0, e = 0;
        if (command == "wait") {
            if (!readNumber(in, a) || a < 0) return fail("wait takes SECONDS (a number, 0 or more)");
            step.kind = Step::Kind::Wait;
            step.seconds = a;
        } else if (command == "tap") {
            if (!readNumber(in, a) || !readNumber(in, b)) return fail("tap takes X Y");
            step.kind = Step::Kind::Tap;
            step.from = engine::Vec2{static_cast<float>(a), static_cast<float>(b)};
        } else if (command == "drag") {
            if (!readNumber(in, a) || !readNumber(in, b) || !readNumber(in, c) || !readNumber(in, d) ||
                !readNumber(in, e) || e < 0) {
                return fail("drag takes X1 Y1 X2 Y2 SECONDS");
            }
            step.kind = Step::Kind::Drag;
            step.from = engine::Vec2{static_cast<float>(a), static_cast<float>(b)};
            step.to = engine::Vec2{static_cast<float>(c), static_cast<float>(d)};
            step.seconds = e;
        } else if (command == "shot") {
            if (!(in >> step.text)) return fail("shot takes FILE");
            step.kind = Step::Kind::Shot;
        } else if (command == "host") {
            if (!(in >> step.text)) return fail("host takes EVENT");
            bool known = false;
            for (const char* event : kHostEvents) {
                known = known || step.text == event;
            }
            if (!known) return fail("unknown host event '" + step.text + "'");
            step.kind = Step::Kind::Host;
        } else if (command == "reason") {
            // Two presses: the start-reasoning button, then the question prompt's button.
            step.kind = Step::Kind::Press;
            step.target = Step::Target::StartButton;
            // The first press is stored here; the same step with its new target goes through the
            // push at the end of the loop. Both carry this line's number and are played as
            // separate presses.
            out.push_back(step);
            step.target = Step::Target::ReasoningPrompt;
        } else if (command == "line") {
            // The comparison with floor refuses "2.5", and the upper limit keeps the cast to int
            // in range.
            if (!readNumber(in, a) || a < 1 || a > 100000 || a != std::floor(a)) {
                return fail("line takes N (a script line, 1 or more)");
            }
            step.kind = Step::Kind::Press;
            step.target = Step::Target::ChatLine;
            step.chatLine = static_cast<int>(a);
        } else if (command == "file" || command == "stage") {
            if (!readNumber(in, a) || a < 1 || a > 100000 || a != std::floor(a)) {
                return fail(command + " takes N (a " + command + " number, 1 or more)");
            }
            step.kind = Step::Kind::Press;
            step.target = command == "file" ? Step::Target::File : Step::Target::Stage;
            step.number = static_cast<int>(a);
        } else if (command == "answer" || command == "close") {
            step.kind = Step::Kind::Press;
            step.target = command == "answer" ? Step::Target::AnswerButton : Step::Target::Close;
        } else if (command == "key") {
            std::string name;
            in >> name;
            // If the name is missing, `name` is empty, matches no entry and ends in the same
            // message as an unknown key.
            const auto known = std::find_if(std::begin(kKeys), std::end(kKeys),
                                            [&name](const auto& k) { return sameName(name, k.name); });
            if (known == std::end(kKeys)) {
                return fail("key takes NAME (Enter, Space, Escape, PageUp, PageDown, Home, End, Up, Down, Left, "
                            "Right, F11, Alt+Enter, Plus, Minus)");
            }
            step.kind = Step::Kind::Key;
            step.key = known->key;
            step.alt = known->alt;
        } else if (command == "rclick") {
            if (!readNumber(in, a) || !readNumber(in, b)) return fail("rclick takes X Y");
            step.kind = Step::Kind::RightClick;
            step.from = engine::Vec2{static_cast<float>(a), static_cast<float>(b)};
        } else if (command == "wheel") {
            // The notches come first and the position after them, so "wheel -3 320 500" turns
            // three notches down at (320, 500).
            if (!readNumber(in, a) || !readNumber(in, b) || !readNumber(in, c) || a == 0) {
                return fail("wheel takes N X Y (N notches, not 0: positive away from you)");
            }
            step.kind = Step::Kind::Wheel;
            step.notches = static_cast<float>(a);
            step.from = engine::Vec2{static_cast<float>(b), static_cast<float>(c)};
        } else if (command == "press") {
            if (!(in >> step.text)) return fail("press takes NAME (a button's name)");
            step.kind = Step::Kind::Press;
            step.target = Step::Target::Named;
        } else {
            return fail("unknown step '" + command + "'");
        }
        // Words left over fail the line. File and button names are read as one word, so they
        // cannot contain blanks: "shot my pic.png" stops at "pic.png".
        std::string extra;
        if (in >> extra) {
            return fail("unexpected '" + extra + "' after the step");
        }
        out.push_back(std::move(step));
    }
    return true;
}

// self_ holds this object's address. Callbacks keep a weak pointer to it and can tell from that
// whether the player still exists, so the player must stay at its address while a picture is
// pending.
ScriptPlayer::ScriptPlayer(std::vector<Step> steps)
    : steps_(std::move(steps)), self_(std::make_shared<ScriptPlayer*>(this))
{
}

// Sends the first action of a step and resets the counters that update uses for it. Host, key,
// right-click and wheel steps are complete after this; touches still need their release and a shot
// its answer. A press without a usable target calls fail, which moves next_ to the end.
void ScriptPlayer::begin(const Step& step)
{
    running_ = true;
    elapsed_ = 0;
    framesInStep_ = 0;
    switch (step.kind) {
    case Step::Kind::Wait:
        break;
    case Step::Kind::Tap:
    case Step::Kind::Drag:
        dispatcher()->handleTouchBegan(kTouchId, step.from);
        pressed_ = true;
        break;
    case Step::Kind::Shot: {
        shotDone_ = false;
        std::error_code ignored;
        // Made absolute so that a failure message names the full path. This overload reports
        // trouble through the error code and not by an exception.
        const std::string path = std::filesystem::absolute(step.text, ignored).string();
        // The picture is taken later, when the player may be gone. The callback therefore holds a
        // weak pointer and copies of the path and line number, and does nothing if the lock fails.
        std::weak_ptr<ScriptPlayer*> token = self_;
        const std::string where = std::to_string(step.line);
        FrameCapture::saveNextFrame(path, [token, path, where](bool ok) {
            if (auto self = token.lock()) {
                (*self)->shotDone_ = true;
                if (!ok) {
                    (*self)->failures_.push_back("line " + where + ": cannot write " + path);
                }
            }
        });
        break;
    }
    case Step::Kind::Host:
        NativeManager::dispatchHostAnswer(step.text);
        break;
    case Step::Kind::Key:
        engine::dispatchKeyPress(step.key, false, step.alt);
        break;
    case Step::Kind::RightClick:
        engine::dispatchMouseRightClick(step.from);
        break;
    case Step::Kind::Wheel:
        engine::dispatchMouseWheel(step.notches, step.from);
        break;
    case Step::Kind::Press: {
        // The target is looked up when the step begins, since its position depends on what is on
        // screen then. A lookup without a result leaves its reason in `why` for the failure
        // message.
        std::string why;
        std::optional<engine::Vec2> at;
        switch (step.target) {
        case Step::Target::StartButton: at = ScriptTargets::startButton(why); break;
        case Step::Target::ReasoningPrompt: at = ScriptTargets::reasoningPromptButton(why); break;
        case Step::Target::ChatLine: at = ScriptTargets::chatLine(step.chatLine, why); break;
        case Step::Target::AnswerButton: at = ScriptTargets::answerButton(why); break;
        case Step::Target::Close: at = ScriptTargets::closeButton(why); break;
        case Step::Target::Named: at = ScriptTargets::button(step.text, why); break;
        case Step::Target::File: at = ScriptTargets::fileButton(step.number, why); break;
        case Step::Target::Stage: at = ScriptTargets::stageRow(step.number, why); break;
        }
        // A touch on something the host shows above the game would never reach the target.
        if (at && ScriptTargets::hostCovers(*at, why)) {
            at.reset();
        }
        if (!at) {
            fail(step, why);
            return;
        }
        // Kept for the release in the next update, which must hit the same spot even if the target
        // has moved or gone by then.
        pressAt_ = *at;
        dispatcher()->handleTouchBegan(kTouchId, pressAt_);
        pressed_ = true;
        break;
    }
    }
}

// Setting next_ to the end drops the remaining steps, because update's loop stops there. It is
// called before any touch has begun, so no press is left open.
void ScriptPlayer::fail(const Step& step, const std::string& reason)
{
    failures_.push_back("line " + std::to_string(step.line) + ": " + reason);
    running_ = false;
    next_ = steps_.size();
}

void ScriptPlayer::finishStep()
{
    running_ = false;
    ++next_;
}

// A tap takes two calls, one for the press and one for the release. A wait counts the frame in
// which it begins, while the other timed steps start counting one call after begin. Once next_
// reaches the end, further calls do nothing.
void ScriptPlayer::update(double dt)
{
    // Instant steps (host answers) run back to back within one frame.
    while (next_ < steps_.size()) {
        const Step& step = steps_[next_];
        if (!running_) {
            begin(step);
            if (step.kind == Step::Kind::Host) {
                finishStep();
                continue;
            }
            // A wait of 0 uses no frame: the next step begins in this same call.
            if (step.kind == Step::Kind::Wait && step.seconds <= 0) {
                finishStep();
                continue;
            }
            if (next_ >= steps_.size()) {
                // The step failed and ended the script.
                return;
            }
            if (step.kind != Step::Kind::Wait) {
                // Pressing or asking for the picture took this frame.
                return;
            }
        }
        ++framesInStep_;
        elapsed_ += dt;
        switch (step.kind) {
        case Step::Kind::Wait:
            // The small margin absorbs rounding: thirty frames of 1/60 s may add up to slightly
            // less than 0.5, and "wait 0.5" would then last one frame longer.
            if (elapsed_ + 1e-9 >= step.seconds) {
                finishStep();
            }
            return;
        case Step::Kind::Tap:
        case Step::Kind::Press:
            // A tap is released at its own position, a press at the one found by begin.
            dispatcher()->handleTouchEnded(kTouchId, step.kind == Step::Kind::Tap ? step.from : pressAt_);
            pressed_ = false;
            finishStep();
            return;
        case Step::Kind::Drag: {
            // A drag of 0 seconds goes straight to its end, which also avoids dividing by zero.
            // Otherwise the touch follows a straight line: from x 100 to x 300 in 0.5 s it is at x
            // 200 after 0.25 s. The cap keeps a long frame from overshooting the end.
            const double t = step.seconds <= 0 ? 1.0 : std::min(1.0, elapsed_ / step.seconds);
            const float progress = static_cast<float>(t);
            const engine::Vec2 at{step.from.x + (step.to.x - step.from.x) * progress,
                                  step.from.y + (step.to.y - step.from.y) * progress};
            dispatcher()->handleTouchMoved(kTouchId, at);
            // The move to the end point has just been sent, so the release comes where the touch
            // already is.
            if (t >= 1.0) {
                dispatcher()->handleTouchEnded(kTouchId, step.to);
                pressed_ = false;
                finishStep();
            }
            return;
        }
        case Step::Kind::Shot:
            // shotDone_ is set by the callback for a failed write too, which has then noted its
            // own failure. Running out of frames is noted here. Neither goes through fail, so the
            // next step still plays.
            if (shotDone_ || framesInStep_ >= kShotFrameLimit) {
                if (!shotDone_) {
                    failures_.push_back("line " + std::to_string(step.line) + ": the screenshot never completed");
                }
                finishStep();
            }
            return;
        // Host steps are finished further up and do not get here; the other three sent their event
        // in begin, one call earlier.
        case Step::Kind::Host:
        case Step::Kind::Key:
        case Step::Kind::RightClick:
        case Step::Kind::Wheel:
            // The game has had the frame to answer.
            finishStep();
            return;
        }
    }
}
