#include "platform/sound/SoundRecipe.h"

#include "platform/InputFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace velun {
namespace {

constexpr double maxFrequency = 20000;
constexpr double minFrequency = 20;
constexpr double maxDuration = 60;
constexpr double maxLength = 600;
// Shorter edges than these make audible clicks.
constexpr double minAttack = 0.001;
constexpr double minRelease = 0.002;

struct Failure {
    std::string path;
    std::string what;
};

std::string describe(const Json& value) {
    if (value.is_string()) return "\"" + value.get<std::string>() + "\"";
    return value.dump();
}

std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// One JSON node with its path, for error messages that point at it.
class Node {
public:
    Node(const Json& json, std::string path) : json_(json), path_(std::move(path)) {}

    [[noreturn]] void fail(const std::string& what) const { throw Failure{path_, what}; }

    Node key(const std::string& name) const {
        return Node(json_.at(name), path_.empty() ? name : path_ + "." + name);
    }
    Node index(std::size_t i) const { return Node(json_.at(i), path_ + "[" + std::to_string(i) + "]"); }

    bool has(const std::string& name) const { return json_.contains(name); }
    const Json& json() const { return json_; }

    const Node& object(const std::vector<std::string_view>& allowed) const {
        if (!json_.is_object()) fail("must be an object, got " + describe(json_));
        for (auto it = json_.begin(); it != json_.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
            std::string list;
            for (auto name : allowed) list += (list.empty() ? "" : ", ") + std::string(name);
            key(it.key()).fail("unknown key (expected one of " + list + ")");
        }
        return *this;
    }

    std::size_t array() const {
        if (!json_.is_array()) fail("must be an array, got " + describe(json_));
        return json_.size();
    }

    double number(double low, double high) const {
        if (!json_.is_number()) fail("must be a number, got " + describe(json_));
        const double value = json_.get<double>();
        if (value < low || value > high) {
            fail("must be between " + formatNumber(low) + " and " + formatNumber(high) + ", got " +
                 formatNumber(value));
        }
        return value;
    }

    double positive(double high) const {
        const double value = number(0, high);
        if (value <= 0) fail("must be greater than 0, got " + formatNumber(value));
        return value;
    }

    bool boolean() const {
        if (!json_.is_boolean()) fail("must be true or false, got " + describe(json_));
        return json_.get<bool>();
    }

    std::string string() const {
        if (!json_.is_string()) fail("must be a string, got " + describe(json_));
        return json_.get<std::string>();
    }

private:
    const Json& json_;
    std::string path_;
};

Waveform parseWave(const Node& node) {
    const std::string name = node.string();
    if (name == "sine") return Waveform::Sine;
    if (name == "square") return Waveform::Square;
    if (name == "triangle") return Waveform::Triangle;
    if (name == "saw") return Waveform::Saw;
    if (name == "noise") return Waveform::Noise;
    node.fail("unknown waveform \"" + name + "\" (expected sine, square, triangle, saw or noise)");
}

double parseFrequencyValue(const Node& node) {
    if (node.json().is_string()) {
        const std::string name = node.string();
        const auto frequency = SoundRecipe::noteFrequency(name);
        if (!frequency) node.fail("\"" + name + "\" is not a note (expected a name like A4, C#5 or Bb3)");
        if (*frequency < minFrequency || *frequency > maxFrequency) node.fail("note out of hearing range");
        return *frequency;
    }
    return node.number(minFrequency, maxFrequency);
}

Sweep parseSweep(const Node& node, double (*value)(const Node&)) {
    if (node.json().is_object()) {
        node.object({"from", "to"});
        if (!node.has("from")) node.fail("missing \"from\"");
        if (!node.has("to")) node.fail("missing \"to\"");
        return {value(node.key("from")), value(node.key("to"))};
    }
    const double fixed = value(node);
    return {fixed, fixed};
}

double parseCutoff(const Node& node) { return node.number(minFrequency, maxFrequency); }

Envelope parseEnvelope(const Node& node) {
    node.object({"attack", "decay", "sustain", "release"});
    Envelope envelope;
    if (node.has("attack")) envelope.attack = node.key("attack").number(minAttack, maxDuration);
    if (node.has("decay")) envelope.decay = node.key("decay").number(0, maxDuration);
    if (node.has("sustain")) envelope.sustain = node.key("sustain").number(0, 1);
    if (node.has("release")) envelope.release = node.key("release").number(minRelease, maxDuration);
    return envelope;
}

Vibrato parseVibrato(const Node& node) {
    node.object({"rate", "depth"});
    if (!node.has("rate")) node.fail("missing \"rate\"");
    if (!node.has("depth")) node.fail("missing \"depth\"");
    return {node.key("rate").positive(100), node.key("depth").positive(12)};
}

std::vector<Partial> parsePartials(const Node& node) {
    std::vector<Partial> partials;
    const std::size_t count = node.array();
    for (std::size_t i = 0; i < count; ++i) {
        const Node pair = node.index(i);
        if (pair.array() != 2) pair.fail("must be [ratio, volume]");
        partials.push_back({pair.index(0).positive(64), pair.index(1).number(0, 1)});
    }
    return partials;
}

// The keys a voice and a melody share: everything about how a note sounds.
void parseTimbre(const Node& node, SoundVoice& voice) {
    if (!node.has("wave")) node.fail("missing \"wave\"");
    voice.wave = parseWave(node.key("wave"));
    if (node.has("start")) voice.start = node.key("start").number(0, maxDuration);
    if (node.has("volume")) voice.volume = node.key("volume").number(0, 1);
    if (node.has("pan")) voice.pan = node.key("pan").number(-1, 1);
    if (node.has("envelope")) voice.envelope = parseEnvelope(node.key("envelope"));
    if (node.has("vibrato")) voice.vibrato = parseVibrato(node.key("vibrato"));
    if (node.has("lowpass")) voice.lowpass = parseSweep(node.key("lowpass"), parseCutoff);
    if (node.has("highpass")) voice.highpass = parseCutoff(node.key("highpass"));
    if (node.has("duty")) {
        if (voice.wave != Waveform::Square) node.key("duty").fail("only a square wave has a duty cycle");
        voice.duty = node.key("duty").number(0.05, 0.95);
    }
    if (node.has("partials")) {
        if (voice.wave == Waveform::Noise) node.key("partials").fail("noise has no partials");
        voice.partials = parsePartials(node.key("partials"));
    }
}

std::vector<std::string_view> withTimbreKeys(std::initializer_list<std::string_view> own) {
    std::vector<std::string_view> keys{"wave",    "start",   "volume",   "pan",  "envelope",
                                       "vibrato", "lowpass", "highpass", "duty", "partials"};
    keys.insert(keys.end(), own);
    return keys;
}

SoundVoice parseVoice(const Node& node) {
    node.object(withTimbreKeys({"duration", "freq"}));
    SoundVoice voice;
    parseTimbre(node, voice);
    if (!node.has("duration")) node.fail("missing \"duration\"");
    voice.duration = node.key("duration").positive(maxDuration);
    if (voice.wave == Waveform::Noise) {
        if (node.has("freq")) node.key("freq").fail("noise has no frequency (shape it with lowpass)");
    } else {
        if (!node.has("freq")) node.fail("missing \"freq\"");
        voice.frequency = parseSweep(node.key("freq"), parseFrequencyValue);
    }
    return voice;
}

// One string, or an array of strings (one per line of music) read as one.
std::string notesText(const Node& node) {
    if (!node.json().is_array()) return node.string();
    std::string text;
    for (std::size_t i = 0; i < node.json().size(); ++i) text += node.index(i).string() + " ";
    return text;
}

// "C5 E5:0.5 R C4+E4+G4:2 |": notes, rests and chords with lengths in beats; bars are ignored. Noise
// takes "x" for a hit. A gate above 1 lets notes ring into the next ones.
void parseMelody(const Node& node, std::vector<SoundVoice>& voices) {
    node.object(withTimbreKeys({"notes", "tempo", "step", "gate", "repeat"}));
    SoundVoice timbre;
    parseTimbre(node, timbre);
    if (!node.has("notes")) node.fail("missing \"notes\"");
    if (!node.has("tempo")) node.fail("missing \"tempo\"");
    const double beatSeconds = 60 / node.key("tempo").positive(5000);
    const double step = node.has("step") ? node.key("step").positive(64) : 1;
    const double gate = node.has("gate") ? node.key("gate").positive(4) : 0.9;
    int repeat = 1;
    if (node.has("repeat")) {
        const Node r = node.key("repeat");
        if (!r.json().is_number_integer() || r.json().get<long long>() < 1 || r.json().get<long long>() > 100)
            r.fail("must be a whole number from 1 to 100, got " + describe(r.json()));
        repeat = r.json().get<int>();
    }

    struct Step {
        std::vector<double> frequencies;
        double beats;
    };
    const bool noise = timbre.wave == Waveform::Noise;
    const Node notesNode = node.key("notes");
    std::istringstream tokens(notesText(notesNode));
    std::vector<Step> steps;
    std::string token;
    while (tokens >> token) {
        if (token == "|") continue;
        const std::string where = "token " + std::to_string(steps.size() + 1) + " \"" + token + "\": ";
        Step s{{}, step};
        std::string pitch = token;
        if (const auto colon = token.find(':'); colon != std::string::npos) {
            pitch = token.substr(0, colon);
            const std::string length = token.substr(colon + 1);
            char* end = nullptr;
            s.beats = std::strtod(length.c_str(), &end);
            if (length.empty() || *end != '\0' || !(s.beats > 0) || s.beats > 64)
                notesNode.fail(where + "length must be a number of beats greater than 0");
        }
        if (noise && pitch != "R" && pitch != "x") notesNode.fail(where + "noise takes x (a hit) or R");
        if (noise && pitch == "x") s.frequencies.push_back(0);
        if (!noise && pitch != "R") {
            std::istringstream chord(pitch);
            std::string name;
            while (std::getline(chord, name, '+')) {
                const auto frequency = SoundRecipe::noteFrequency(name);
                if (!frequency) notesNode.fail(where + "\"" + name + "\" is not a note or R");
                s.frequencies.push_back(*frequency);
            }
            if (s.frequencies.empty() || pitch.back() == '+')
                notesNode.fail(where + "a chord joins notes with +");
        }
        steps.push_back(std::move(s));
    }
    if (steps.empty()) notesNode.fail("no notes");

    double beat = 0;
    for (int r = 0; r < repeat; ++r) {
        for (const Step& s : steps) {
            for (double frequency : s.frequencies) {
                SoundVoice voice = timbre;
                voice.start = timbre.start + beat * beatSeconds;
                voice.duration = s.beats * beatSeconds * gate;
                voice.frequency = {frequency, frequency};
                voices.push_back(voice);
            }
            beat += s.beats;
        }
    }
}

void parseRecipe(const Node& root, SoundRecipe& recipe) {
    root.object({"loop", "gain", "kind", "seed", "length", "voices", "melodies"});
    if (root.has("loop")) recipe.loop = root.key("loop").boolean();
    if (root.has("kind")) {
        const Node kind = root.key("kind");
        recipe.kind = kind.string();
        if (recipe.kind != "tap" && recipe.kind != "event" && recipe.kind != "fanfare" && recipe.kind != "music")
            kind.fail("unknown kind \"" + recipe.kind + "\" (expected tap, event, fanfare or music)");
    }
    if (root.has("gain")) recipe.gain = root.key("gain").positive(4);
    if (root.has("seed")) {
        const Node seed = root.key("seed");
        if (!seed.json().is_number_unsigned() || seed.json().get<unsigned long long>() > 0xffffffffULL)
            seed.fail("must be a whole number from 0 to 4294967295, got " + describe(seed.json()));
        recipe.seed = seed.json().get<unsigned>();
    }
    if (root.has("voices")) {
        const Node voices = root.key("voices");
        const std::size_t count = voices.array();
        for (std::size_t i = 0; i < count; ++i) recipe.voices.push_back(parseVoice(voices.index(i)));
    }
    if (root.has("melodies")) {
        const Node melodies = root.key("melodies");
        const std::size_t count = melodies.array();
        for (std::size_t i = 0; i < count; ++i) parseMelody(melodies.index(i), recipe.voices);
    }
    if (recipe.voices.empty()) root.fail("no sound: give \"voices\" or \"melodies\"");
    if (recipe.duration() > maxLength) root.fail("longer than " + formatNumber(maxLength) + " s");
    if (root.has("length")) {
        const Node length = root.key("length");
        recipe.length = length.positive(maxLength);
        for (const SoundVoice& voice : recipe.voices) {
            if (voice.end() > *recipe.length + 1e-9)
                length.fail("a voice ends at " + formatNumber(voice.end()) + " s, after the length");
        }
    }
}

}  // namespace

bool SoundRecipe::parse(const Json& json, const std::string& source, SoundRecipe& out, std::string& error) {
    SoundRecipe recipe;
    try {
        parseRecipe(Node(json, ""), recipe);
    } catch (const Failure& failure) {
        error = source + ": " + (failure.path.empty() ? "" : failure.path + ": ") + failure.what;
        return false;
    }
    out = std::move(recipe);
    return true;
}

bool SoundRecipe::parseText(std::string_view text, const std::string& source, SoundRecipe& out,
                            std::string& error) {
    Json json;
    std::string what;
    if (!parseJson(text, json, what, true)) {
        error = source + ": " + what;
        return false;
    }
    return parse(json, source, out, error);
}

bool SoundRecipe::loadFile(const std::string& path, SoundRecipe& out, std::string& error) {
    std::string text;
    if (!readInputFile(path, kMaxDataFileBytes, text, error)) return false;
    return parseText(text, path, out, error);
}

double SoundRecipe::duration() const {
    if (length) return *length;
    double end = 0;
    for (const SoundVoice& voice : voices) end = std::max(end, voice.end());
    return end;
}

std::optional<double> SoundRecipe::noteFrequency(std::string_view name) {
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = semitones[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
    const int midi = 12 * (name[at] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace velun
