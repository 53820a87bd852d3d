#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace velun {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// A value that moves exponentially from `from` to `to` over a voice's duration (equal when fixed).
struct Sweep {
    double from = 0;
    double to = 0;
};

// Linear rise, then falling segments shaped as (1 - u)^2, which sounds more natural than straight lines.
// Scaled down together when attack + decay + release is longer than the voice.
struct Envelope {
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;
    double release = 0.02;
};

struct Vibrato {
    double rate = 0;   // Hz
    double depth = 0;  // semitones
};

// An extra oscillator of the same waveform at ratio × frequency, sharing the envelope.
struct Partial {
    double ratio = 1;
    double volume = 1;
};

struct SoundVoice {
    Waveform wave = Waveform::Sine;
    double start = 0;     // seconds
    double duration = 0;  // seconds, the release included
    Sweep frequency;      // Hz; unused by noise
    double volume = 0.5;
    double pan = 0;       // -1 left .. 1 right
    Envelope envelope;
    std::optional<Vibrato> vibrato;
    std::optional<Sweep> lowpass;    // cut-off in Hz
    std::optional<double> highpass;  // cut-off in Hz
    double duty = 0.5;               // square only
    std::vector<Partial> partials;

    double end() const { return start + duration; }
};

// A sound described as data (data/sounds/<name>.json, JSON with comments), turned into samples by
// SoundSynth. Melodies are a shorthand expanded into voices while parsing.
//
//   {"loop": false, "gain": 1, "kind": "tap|event|fanfare|music", "seed": 1, "length": seconds (else the end of the last voice),
//    "voices": [{"wave": "sine|square|triangle|saw|noise", "start": 0, "duration": s,
//                "freq": 440 | "A4" | {"from": 880, "to": 220}   (not for noise),
//                "volume": 0.5, "pan": 0, "envelope": {"attack", "decay", "sustain", "release"},
//                "vibrato": {"rate": Hz, "depth": semitones}, "lowpass": Hz | {"from", "to"},
//                "highpass": Hz, "duty": 0.5 (square), "partials": [[ratio, volume], ...]}],
//    "melodies": [{the same keys but "freq" and "duration", and "tempo": beats a minute,
//                  "notes": "C5 E5:0.5 R G4+C5:2 |" or an array of such lines (noise takes "x" hits),
//                  "step": beats of a note without ":n" (1), "gate": share of its time it sounds (0.9),
//                  "repeat": 1}]}
class SoundRecipe {
public:
    bool loop = false;
    double gain = 1;
    // What the sound is for, which sets how loud it is mastered (data/checks/loudness.json).
    std::string kind;
    unsigned seed = 1;
    std::optional<double> length;  // seconds; otherwise the end of the last voice
    std::vector<SoundVoice> voices;

    // Errors read "<source>: <json path>: <what is wrong>".
    static bool parse(const Json& json, const std::string& source, SoundRecipe& out, std::string& error);
    // JSON with comments.
    static bool parseText(std::string_view text, const std::string& source, SoundRecipe& out,
                          std::string& error);
    static bool loadFile(const std::string& path, SoundRecipe& out, std::string& error);

    double duration() const;

    // "A4", "C#5", "Bb3": frequency in Hz (A4 = 440), nothing when the name is not a note.
    static std::optional<double> noteFrequency(std::string_view name);
};

}  // namespace velun
