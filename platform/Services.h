#pragma once

namespace velun {

class Advertising;
class Audio;
class Http;
class Intents;
class Lifecycle;
class Notifications;
class ProfileStore;
class Reachability;
class Settings;
class TextMeasure;
class TextShaper;
class Trace;
class Vibration;

// What the platform gives the game; owned by the program that runs the engine.
struct Services {
    ProfileStore* profile = nullptr;
    Http* http = nullptr;
    Reachability* reachability = nullptr;
    Notifications* notifications = nullptr;
    Intents* intents = nullptr;
    Vibration* vibration = nullptr;
    Advertising* ads = nullptr;
    TextShaper* shaper = nullptr;
    // How wide shaped texts are drawn, so labels fit what they say; null where no face is loaded.
    TextMeasure* measure = nullptr;
    Lifecycle* lifecycle = nullptr;
    Audio* audio = nullptr;
    Settings* settings = nullptr;
    Trace* trace = nullptr;
};

}  // namespace velun
