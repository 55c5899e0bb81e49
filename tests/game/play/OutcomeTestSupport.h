#pragma once

#include <map>
#include <string>
#include <vector>

#include "Manager/StageManager.h"
#include "PlayTestSupport.h"

class Play;
class Talk;

namespace outcometest {

// A phone-sized frame, so that every banner position shows whether the frame height went in.
constexpr int kFrameWidth = 1080;
constexpr int kFrameHeight = 1920;
// The frame pixels a banner at `designY` must be asked for on that frame.
float bannerAt(float designY);

// A stage played through its interface up to and beyond the verdict, with what the player
// hears and what the store file holds at hand.
class OutcomeFixture : public playtest::PlayFixture {
protected:
    OutcomeFixture();
    void SetUp() override;

    // Opens `stage`, starts reasoning and picks script line `line`.
    Play* reasonAndPick(int stage, int line);
    // Taps the chat row of script line `line`, scrolled into view first; it is then selected.
    void pickLine(int line);
    // Presses the answer button: the tap-to-continue screen opens.
    void confirm();
    // Taps the tap-to-continue screen: the verdict shows.
    void tapToContinue();
    // Presses the verdict's close button.
    void closeVerdict();
    // confirm(), a moment, tapToContinue(), closeVerdict(): the outcome begins.
    void answer();

    // The row of script line `line` in the chat, or null.
    Talk* row(int line) const;
    const StageManager::TalkData& answerLine() const;
    // A row as the tests name it: "stamp yes", "stamp no" (either refusing picture), "ad",
    // "c<chara> <text>", "c<chara> picture <image>"; then " yellow" when selected, and
    // " #<line>" for a script line.
    static std::string describe(const Talk* row);
    // describe() of every row from index `first` on.
    std::vector<std::string> rowsFrom(std::size_t first) const;

    // The banner requests since the host was last cleared, as "show 110" (the design value the
    // frame pixels stand for) and "hide".
    std::vector<std::string> bannerCalls() const;
    // Effects started since the last call, as "♪cutin1".
    std::vector<std::string> takeSounds();
    // Every key of the store file with its value, read from the file after a flush.
    std::map<std::string, std::string> storeFile() const;
};

} // namespace outcometest
