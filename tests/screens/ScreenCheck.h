#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Window.h"

namespace velun {
class Engine;
class OffscreenWindow;
class FontSet;
}

namespace velun::test {

// What a phone player needs of a screen, checked on the frame as the renderer draws it.
struct ScreenRules {
    float minTextPixels = 14;     // font size (the em, as CSS gives it) at 540 x 960
    float minContrast = 4.5f;     // WCAG 2.x, text against what is drawn behind it
    float minTargetPixels = 48;   // each side of a button's touch area
    float minShownShare = 0.5f;   // of a text's drawn difference that must survive what is drawn above it
};

struct ScreenFault {
    std::string rule;    // "text-size", "contrast", "covered", "unshaped", "target-size"
    std::string path;    // the object that drew it
    std::string figure;  // what was measured
    std::string text;    // the text, unshaped where it could be told back
};

// An exception from the rules, kept in data with the reason a person gave.
struct ScreenExemption {
    std::string screen;  // a screen name or "*"
    std::string path;    // an object path; "*" stands for any run of characters, slashes included
    std::string rule;    // a rule name or "*"
    std::string reason;
};
std::vector<ScreenExemption> loadExemptions(const std::string& file, std::string& error);

// A button's touch area as the player meets it, in screen pixels.
struct TouchTarget {
    std::string path;
    float width = 0, height = 0;
};
std::vector<TouchTarget> touchTargets(const Engine& engine);
std::size_t backdropEnd(const DrawFrame& frame, const ViewMapping& view);

class ScreenCheck {
public:
    explicit ScreenCheck(ScreenSize size = {540, 960}, ScreenRules rules = {});
    ~ScreenCheck();

    // Every fault of the frame that the exemptions for `screen` do not excuse.
    std::vector<ScreenFault> check(const std::string& screen, const DrawFrame& frame,
                                   const std::vector<TouchTarget>& targets,
                                   const std::vector<ScreenExemption>& exemptions = {});

private:
    std::vector<std::uint32_t> render(const DrawFrame& frame, std::size_t end, std::size_t skip);

    ScreenSize size_;
    ScreenRules rules_;
    OffscreenWindow* window_;
    FontSet* fonts_;
};

// True when the text holds a Persian or Arabic letter in its plain (unshaped) form.
bool holdsUnshapedLetters(const std::string& text);
double contrastRatio(Color a, Color b);
std::string describe(const std::string& screen, const std::vector<ScreenFault>& faults);

}  // namespace velun::test
