/*
 * Checks whether a bank's question and answers fit the panels the game draws them on.
 * readBankPanels reads the question slot and the game scene and turns them into TextPanel values:
 * the usable face, the images covering it, the text's place, font size and scale. BankFit must be
 * built with those panels first; its faultsOf then shapes each text, has its lines measured and
 * hands the widths to fitFault. That compares the line count with maxLines and each line's box
 * with the face, and words what does not fit. Positions are in scene units with y growing upwards.
 */
#include "bankcheck/bankFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "match/QuestionDraw.h"
#include "platform/Json.h"

namespace velun {

namespace {

// The screen bank texts are checked on: the smallest the game is laid out for.
constexpr float kScreenWidth = 540, kScreenHeight = 960;

// The face of a panel sprite as shares of its box, inside the frame's stroke: the part a text
// may cover. Sprites not listed give their whole box.
struct SpriteFace {
    const char* sprite;
    float left, right, top, bottom;  // shares of the width and height, from the top left
    // Each radius is a share of its own axis, so a sprite stretched unevenly gets elliptical
    // corners, which onFace allows for.
    float cornerX, cornerY;          // corner radii as shares of the width and height
};
// The two radii on an axis must together not exceed the face on that axis, or std::clamp in onFace
// gets its limits the wrong way round. For ui/panel that is 48 of 86.6 in height.
constexpr SpriteFace kSpriteFaces[] = {
    // ui/panel.svg (200 x 100): the top face, 1.5 to 198.5 by 1.5 to 90.5, corners of 24; the lip below.
    {"ui/panel", 2.7f / 200, 197.3f / 200, 2.7f / 100, 89.3f / 100, 24.0f / 200, 24.0f / 100},
    // board/answer.svg (200 x 130): the whole slab, face and lip, 3 to 197 by 3 to 127, corners of 30;
    // the answer is written on its lower edge.
    {"board/answer", 4.7f / 200, 195.3f / 200, 4.7f / 130, 125.3f / 130, 30.0f / 200, 30.0f / 130},
};

// Edges instead of a centre and size, with top the larger y.
struct Box {
    float left, right, bottom, top;
};

Box boxOf(const FitRect& r) {
    return {r.x - r.width / 2, r.x + r.width / 2, r.y - r.height / 2, r.y + r.height / 2};
}

bool onFace(const TextPanel& panel, float px, float py) {
    const Box f = boxOf(panel.face);
    // A tolerance in proportion to the face, so that rounding does not reject a point lying
    // exactly on the edge.
    const float slack = 1e-4f * std::max(panel.face.width, panel.face.height);
    if (px < f.left - slack || px > f.right + slack || py < f.bottom - slack || py > f.top + slack) {
        return false;
    }
    if (panel.cornerX <= 0 || panel.cornerY <= 0) {
        return true;
    }
    // The nearest point of the face with its corner zones cut off. Along the straight edges dx or
    // dy is then 0 and the point passes; in a corner zone both count, and the sum is the ellipse
    // equation. The very corner of the box gives 1 + 1 = 2 and is off the face.
    float cx = std::clamp(px, f.left + panel.cornerX, f.right - panel.cornerX);
    float cy = std::clamp(py, f.bottom + panel.cornerY, f.top - panel.cornerY);
    float dx = (px - cx) / panel.cornerX, dy = (py - cy) / panel.cornerY;
    return dx * dx + dy * dy <= 1 + 1e-4f;
}

// Line i of n, width wide, where the renderer puts it: the block centred on the text's
// position, each line one font size high and centred on its own.
Box lineBox(const TextPanel& panel, int i, int n, float width) {
    float top = panel.y + n * panel.fontSize / 2 - i * panel.fontSize;
    return {panel.x - width / 2, panel.x + width / 2, top - panel.fontSize, top};
}

// Testing the four corners is enough, because the face is convex: when they lie on it, so does the
// whole box.
bool lineFits(const TextPanel& panel, int i, int n, float width) {
    const Box b = lineBox(panel, i, n, width);
    if (!onFace(panel, b.left, b.top) || !onFace(panel, b.right, b.top) || !onFace(panel, b.left, b.bottom) ||
        !onFace(panel, b.right, b.bottom)) {
        return false;
    }
    for (const FitRect& cover : panel.covers) {
        const Box c = boxOf(cover);
        // Strict comparisons let a line touch a cover's edge. A line of width 0 strictly inside a
        // cover still counts as overlapping, which maxLines and roomFor rely on.
        if (b.left < c.right && b.right > c.left && b.bottom < c.top && b.top > c.bottom) {
            return false;
        }
    }
    return true;
}

// The widest line i of n could be and still fit.
float roomFor(const TextPanel& panel, int i, int n) {
    // Not even an empty line fits at this height, so there is no width to search for.
    if (!lineFits(panel, i, n, 0)) {
        return 0;
    }
    float low = 0, high = panel.face.width;
    // Lines are centred, so any width below a fitting one fits too, and halving the range closes
    // in on the limit. low has passed the test at each step, so the result never overstates the
    // room.
    for (int step = 0; step < 40; ++step) {
        float middle = (low + high) / 2;
        (lineFits(panel, i, n, middle) ? low : high) = middle;
    }
    return low;
}

// Keeps two decimals only for small values, so 4.256 reads "4.26" and 512.3 reads "512"; the
// answer panels' default sizes are around one unit, the question's around a hundred.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : "%.2f", value);
    return text;
}

// A width of 330 in a room of 300 reads "(330 of 300 units, 10 % over)". With no room the share is
// set to 100 rather than divided by zero, and an excess that rounds to 0 is shown as 1.
std::string overflow(float width, float room) {
    int over = room > 0 ? static_cast<int>(std::lround((width / room - 1) * 100)) : 100;
    return "(" + number(width) + " of " + number(room) + " units, " + std::to_string(std::max(over, 1)) + " % over)";
}

// Reading the panels from the scene data.

std::optional<Json> readJson(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The last two arguments make the parser throw on bad input and skip comments in the file.
        // The throw is caught below and becomes the error text with the path.
        return Json::parse(text.str(), nullptr, true, true);
    } catch (const Json::exception& e) {
        error = path + ": " + e.what();
        return std::nullopt;
    }
}

// A missing entry or one of another type gives the fallback, so scene data may leave out values
// that have a default.
float numberAt(const Json& array, size_t i, float otherwise) {
    return array.is_array() && array.size() > i && array[i].is_number() ? array[i].get<float>() : otherwise;
}

float fieldOr(const Json& object, const char* key, float otherwise) {
    return object.is_object() && object.contains(key) && object[key].is_number() ? object[key].get<float>()
                                                                                : otherwise;
}

// Gives the first component of that class, or null. The pointer leads into the Json passed in, so
// it must not outlive that document; the same holds for the other finders here.
const Json* componentOf(const Json& object, const char* cls) {
    if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) {
        return nullptr;
    }
    for (const Json& c : object["components"]) {
        if (c.is_object() && c.value("class", "") == cls) {
            return &c;
        }
    }
    return nullptr;
}

// Looks at direct children only, unlike findNamed, so a deeper object of the same name is not
// picked up.
const Json* childNamed(const Json& object, const std::string& name) {
    if (!object.is_object() || !object.contains("children") || !object["children"].is_array()) {
        return nullptr;
    }
    for (const Json& child : object["children"]) {
        if (child.is_object() && child.value("name", "") == name) {
            return &child;
        }
    }
    return nullptr;
}

// The object is borrowed from the scene's Json; x and y are summed over its ancestors below the
// root.
struct Placed {
    const Json* object;
    float x, y;
};

// Every object under root (root itself not), with its position relative to root.
void collect(const Json& object, float x, float y, std::vector<Placed>& out) {
    if (!object.is_object() || !object.contains("children") || !object["children"].is_array()) {
        return;
    }
    for (const Json& child : object["children"]) {
        const Json position = child.is_object() ? child.value("position", Json::array()) : Json::array();
        // Offsets simply add up: a child at (10, 20) under a parent at (100, 0) lands at (110,
        // 20). An object without a position sits on its parent.
        float cx = x + numberAt(position, 0, 0), cy = y + numberAt(position, 1, 0);
        out.push_back({&child, cx, cy});
        collect(child, cx, cy, out);
    }
}

// The first object of a scene's tree, depth first, for which `found` gives something.
template <class Found>
const Json* findInTree(const Json& object, const Found& found) {
    // The object itself is tested before its children, so the outermost match on a branch wins.
    if (const Json* hit = found(object)) return hit;
    if (!object.is_object()) return nullptr;
    // Scene roots may list their content under "objects" while objects use "children"; where both
    // exist only "children" is followed.
    const char* list = object.contains("children") ? "children" : object.contains("objects") ? "objects" : nullptr;
    if (!list || !object[list].is_array()) return nullptr;
    for (const Json& child : object[list])
        if (const Json* hit = findInTree(child, found)) return hit;
    return nullptr;
}

// Finds an object anywhere in a scene by name.
const Json* findNamed(const Json& object, const std::string& name) {
    return findInTree(object, [&](const Json& o) {
        return o.is_object() && o.value("name", "") == name ? &o : nullptr;
    });
}

const Json* findComponent(const Json& object, const char* cls) {
    return findInTree(object, [&](const Json& o) { return componentOf(o, cls); });
}

// Sets a panel's face from a sprite drawn size [w, h] at (x, y).
void setFace(TextPanel& panel, const std::string& sprite, float x, float y, float width, float height) {
    // The whole box stands unless the sprite is in the table; the corner radii are then left as
    // they were.
    panel.face = {x, y, width, height};
    for (const SpriteFace& f : kSpriteFaces) {
        if (sprite == f.sprite) {
            // The shares run down from the top while y runs up, so they are subtracted from top. A
            // "ui/panel" of 200 x 100 at the origin gets a face from -97.3 to 97.3 and from -39.3
            // to 47.3, its centre 4 above the sprite's.
            float left = x - width / 2, top = y + height / 2;
            float l = left + f.left * width, r = left + f.right * width;
            float t = top - f.top * height, b = top - f.bottom * height;
            panel.face = {(l + r) / 2, (t + b) / 2, r - l, t - b};
            panel.cornerX = f.cornerX * width;
            panel.cornerY = f.cornerY * height;
        }
    }
}

// Finds the text first, as the choice of face depends on where it stands, then the face, then the
// covers. All positions are relative to the slot's root.
std::optional<TextPanel> questionPanel(const Json& slot, const Json& scene, const std::string& path,
                                       std::string& error) {
    std::vector<Placed> objects;
    collect(slot, 0, 0, objects);
    const Placed* text = nullptr;
    for (const Placed& p : objects) {
        if (p.object->value("name", "") == "tittle" && componentOf(*p.object, "UiText")) {
            // No early exit, so the last matching object is the one used.
            text = &p;
        }
    }
    if (!text) {
        error = path + ": no \"tittle\" object with a UiText";
        return std::nullopt;
    }
    const Json& ui = *componentOf(*text->object, "UiText");
    TextPanel panel;
    panel.name = "question panel";
    panel.fontSize = fieldOr(ui, "fontSize", 48);
    panel.bold = ui.value("bold", false);
    panel.x = text->x;
    panel.y = text->y;
    const Json* canvas = findComponent(scene, "Canvas");
    const Json reference = canvas ? canvas->value("reference", Json::array()) : Json::array();
    // The smaller ratio keeps the whole reference canvas on the screen. The default 1080 x 1920
    // gives 0.5 on both axes.
    panel.pixelsPerUnit =
        std::min(kScreenWidth / numberAt(reference, 0, 1080), kScreenHeight / numberAt(reference, 1, 1920));
    // The face is the largest image under the text; every other image is drawn over it.
    const Placed* face = nullptr;
    float faceArea = 0;
    for (const Placed& p : objects) {
        const Json* image = componentOf(*p.object, "UiImage");
        if (!image) {
            continue;
        }
        const Json size = image->value("size", Json::array());
        float w = numberAt(size, 0, 100), h = numberAt(size, 1, 100);
        // An image is under the text when the text's position lies within its box; of equally
        // large ones the first is kept.
        bool under = std::fabs(text->x - p.x) <= w / 2 && std::fabs(text->y - p.y) <= h / 2;
        if (under && w * h > faceArea) {
            face = &p;
            faceArea = w * h;
        }
    }
    if (!face) {
        error = path + ": no image under the question text";
        return std::nullopt;
    }
    for (const Placed& p : objects) {
        const Json* image = componentOf(*p.object, "UiImage");
        const Json size = image ? image->value("size", Json::array()) : Json::array();
        if (&p == face) {
            // image is not null here, since face was chosen among the objects that have a UiImage.
            setFace(panel, image->value("sprite", ""), p.x, p.y, numberAt(size, 0, 100), numberAt(size, 1, 100));
        } else if (image) {
            // Taken whether or not it is near the text; lineFits tests for the actual overlap. The
            // size defaults must match those used when choosing the face.
            panel.covers.push_back({p.x, p.y, numberAt(size, 0, 100), numberAt(size, 1, 100)});
        }
    }
    return panel;
}

// Collects the distinct answer panels of both layouts. An answer lacking its sprite or its text
// fails the whole reading, so no layout goes unchecked unnoticed.
std::optional<std::vector<TextPanel>> answerPanels(const Json& scene, const std::string& path, std::string& error) {
    const Json* camera = findComponent(scene, "Camera");
    float ortho = camera ? fieldOr(*camera, "orthoSize", 5) : 5;
    std::vector<TextPanel> panels;
    for (const char* layout : {"answers 5 position", "answers 10 position"}) {
        const Json* node = findNamed(scene, layout);
        if (!node || !node->contains("children") || !(*node)["children"].is_array()) {
            error = path + ": no \"" + std::string(layout) + "\" with answers";
            return std::nullopt;
        }
        for (const Json& answer : (*node)["children"]) {
            const Json* sprite = componentOf(answer, "Sprite");
            const Json* title = childNamed(answer, "tittle");
            const Json* text = title ? componentOf(*title, "Text") : nullptr;
            if (!sprite || !text) {
                error = path + ": an answer of \"" + std::string(layout) + "\" lacks its Sprite or its \"tittle\" Text";
                return std::nullopt;
            }
            TextPanel panel;
            panel.name = "answer panel";
            panel.fontSize = fieldOr(*text, "fontSize", 0.5f);
            panel.bold = text->value("bold", false);
            // orthoSize is half the height of the view: 5 means 10 units over 960 pixels, or 96
            // pixels per unit.
            panel.pixelsPerUnit = kScreenHeight / (2 * ortho);
            const Json position = title->value("position", Json::array());
            panel.x = numberAt(position, 0, 0);
            panel.y = numberAt(position, 1, 0);
            const Json size = sprite->value("size", Json::array());
            // The sprite is set at the origin because the title's position is relative to its
            // answer; where the answer stands on the board does not matter.
            setFace(panel, sprite->value("sprite", ""), 0, 0, numberAt(size, 0, 1), numberAt(size, 1, 1));
            auto same = [&](const TextPanel& p) {
                return p.fontSize == panel.fontSize && p.bold == panel.bold && p.x == panel.x && p.y == panel.y &&
                       p.face.width == panel.face.width && p.face.height == panel.face.height &&
                       p.face.x == panel.face.x && p.face.y == panel.face.y;
            };
            // Answers that share text and face geometry are kept once, so faultsOf does not
            // measure a text again for each copy.
            if (std::none_of(panels.begin(), panels.end(), same)) {
                panels.push_back(panel);
            }
        }
    }
    return panels;
}

}  // namespace

int TextPanel::maxLines() const {
    int lines = 0;
    for (int n = 1; n <= 64; ++n) {
        bool fits = true;
        for (int i = 0; i < n && fits; ++i) {
            // Width 0 tests the height alone; fitFault checks the widths. On a clear face 300
            // high, with the text at its centre and a font size of 48, 6 lines take 288 and fit, 7
            // take 336 and do not.
            fits = lineFits(*this, i, n, 0);
        }
        if (fits) {
            lines = n;
        }
    }
    return lines;
}

std::optional<BankPanels> readBankPanels(const std::string& dataDir, std::string& error) {
    const std::string slotPath = dataDir + "/templates/questionSlot.json";
    const std::string scenePath = dataDir + "/scenes/game.json";
    std::optional<Json> slot = readJson(slotPath, error);
    // Each step runs only if the one before succeeded, so error keeps the message of the first
    // failure.
    std::optional<Json> scene = slot ? readJson(scenePath, error) : std::nullopt;
    if (!slot || !scene) {
        return std::nullopt;
    }
    std::optional<TextPanel> question = questionPanel(*slot, *scene, slotPath, error);
    std::optional<std::vector<TextPanel>> answers = question ? answerPanels(*scene, scenePath, error) : std::nullopt;
    if (!answers) {
        return std::nullopt;
    }
    return BankPanels{*question, *answers};
}

// widths holds one entry for each drawn line, empty ones included. An empty result means that the
// text fits.
std::string fitFault(const TextPanel& panel, const std::vector<float>& widths, const std::string& what) {
    const int n = static_cast<int>(widths.size());
    const int most = panel.maxLines();
    // Too many lines is reported alone: with the block too tall, its outer lines have no room and
    // would each add a width fault.
    if (n > most) {
        return what + " takes " + std::to_string(n) + " lines as drawn" +
               (n > 1 && widths.back() <= 0 ? " (the last one the empty line after its last row)" : "") + ", the " +
               panel.name + " holds " + std::to_string(most);
    }
    std::string fault;
    for (int i = 0; i < n; ++i) {
        // An empty line takes up height, already counted in n, but cannot be too wide.
        if (widths[i] <= 0 || lineFits(panel, i, n, widths[i])) {
            continue;
        }
        fault += fault.empty() ? "" : "; ";
        fault += (n > 1 ? "line " + std::to_string(i + 1) + " of " : "") + what + " is too wide for the " +
                 panel.name + " " + overflow(widths[i], roomFor(panel, i, n));
    }
    return fault;
}

BankFit::BankFit(BankPanels panels, TextMeasure& measure, const TextShaper& shaper)
    : panels_(std::move(panels)), measure_(measure), shaper_(shaper) {
    // Reads panels_, as the parameter has been moved from. The first missing face is kept, the
    // question's before the answers'.
    missingFace_ = measure_.missingFace(panels_.question.bold);
    for (const TextPanel& answer : panels_.answers) {
        if (missingFace_.empty()) {
            missingFace_ = measure_.missingFace(answer.bold);
        }
    }
}

// Callers need this to tell a text that fits from one that was not measured, since faultsOf
// returns an empty list in both cases.
std::string BankFit::missingFace() const {
    return missingFace_;
}

std::vector<std::string> BankFit::faultsOf(const std::vector<std::string_view>& fields) const {
    std::vector<std::string> faults;
    if (fields.empty() || !missingFace_.empty()) {
        return faults;
    }
    const TextPanel& q = panels_.question;
    // Only the question goes through questionTitle; the answers are shaped as they stand in the
    // line. Shaping comes before measuring because the widths must be those of the text as drawn.
    std::string drawn = shaper_.shape(questionTitle(fields[0]));
    std::string fault = fitFault(q, measure_.lineWidths(drawn, q.fontSize, q.pixelsPerUnit, q.bold), "the question");
    if (!fault.empty()) {
        faults.push_back(fault);
    }
    for (size_t k = 1; k < fields.size(); ++k) {
        for (const TextPanel& a : panels_.answers) {
            std::string shaped = shaper_.shape(fields[k]);
            fault = fitFault(a, measure_.lineWidths(shaped, a.fontSize, a.pixelsPerUnit, a.bold),
                             "answer " + std::to_string(k));
            if (!fault.empty()) {
                faults.push_back(fault);
                // One fault for each answer is enough: the first panel it does not fit is reported
                // and the others are skipped.
                break;
            }
        }
    }
    return faults;
}

}  // namespace velun
