#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextMeasure.h"
#include "platform/TextShaper.h"

namespace velun {

// A rectangle by its centre and size, in the units of the panel it belongs to.
struct FitRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Where one kind of bank text is drawn, as the game's data lays it out: the text's item and the
// face of the panel behind it (the panel sprite's frame and lip taken off, its corners rounded),
// and the images drawn over that panel.
struct TextPanel {
    std::string name;  // "question panel", "answer panel"
    float fontSize = 1;
    bool bold = false;
    float pixelsPerUnit = 1;  // on a 540 x 960 screen
    float x = 0, y = 0;       // the centre of the text block, which is centred line by line
    FitRect face;
    float cornerX = 0, cornerY = 0;
    std::vector<FitRect> covers;

    // How many lines the face holds, centred where the text is drawn.
    int maxLines() const;
};

// The question panel and every distinct answer panel.
struct BankPanels {
    TextPanel question;
    std::vector<TextPanel> answers;
};

// Reads the panels from the question-slot template and the board of the game scene under
// dataDir; nullopt and a reason naming the file and what is missing when they cannot be read.
std::optional<BankPanels> readBankPanels(const std::string& dataDir, std::string& error);

// Why a text of the given drawn line widths does not fit the panel; empty when it fits.
// what names the text in the reason ("the question", "answer 2").
std::string fitFault(const TextPanel& panel, const std::vector<float>& widths, const std::string& what);

// Fits question lines to the panels, shaping and measuring each text as the game draws it.
class BankFit {
public:
    BankFit(BankPanels panels, TextMeasure& measure, const TextShaper& shaper);
    // Empty when texts are measured in the game's own font; otherwise why the fit is not checked.
    std::string missingFace() const;
    // The reasons the fields of one question line (question first, then its answers) do not fit.
    std::vector<std::string> faultsOf(const std::vector<std::string_view>& fields) const;

private:
    BankPanels panels_;
    TextMeasure& measure_;
    const TextShaper& shaper_;
    std::string missingFace_;
};

}  // namespace velun
