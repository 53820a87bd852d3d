#pragma once
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/Intents.h"

namespace velun {

// Intents in a browser. A phone's browser hands a link of an app's own scheme (a store's comment
// page) to the app that installed it, as an Android intent link; the page is hidden right after
// when the app opens, and that is the only sign it did. Web addresses open in a new tab.
class WebIntents final : public Intents {
public:
    explicit WebIntents(std::string packageId) : packageId_(std::move(packageId)) {}

    std::string packageId() const override { return packageId_; }
    bool start(const Intent& intent) override { return open(intent) == Opening::Opened; }
    void openUrl(const std::string& url) override;
    bool storeCanOpen() const override;
    Opening open(const Intent& intent) override;
    Opening outcome() override;

    // How long the page may take to be hidden after the link is handed for it to count as opened.
    static constexpr double kHiddenWithinMs = 3000;
    // "scheme://rest" for the package as Android's browsers take it
    // ("intent://rest#Intent;scheme=scheme;package=P;end"); empty for anything that is not such a
    // link or would break out of it.
    static std::string androidIntentLink(const Intent& intent);
    // Only Android's browsers hand intent links to apps.
    static bool isAndroidBrowser(const std::string& userAgent);

private:
    std::string packageId_;
};

inline std::string WebIntents::androidIntentLink(const Intent& intent) {
    const std::string& data = intent.data;
    const auto colon = data.find("://");
    if (colon == std::string::npos || colon == 0) return "";
    const std::string scheme = data.substr(0, colon);
    const bool schemeOk = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                          std::all_of(scheme.begin(), scheme.end(), [](char c) {
                              return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                          });
    if (!schemeOk || scheme == "http" || scheme == "https" || scheme == "intent" || scheme == "javascript") return "";
    // The rest and the package may not carry what ends or extends the intent's part.
    const std::string rest = data.substr(colon + 3);
    const auto clean = [](const std::string& s) {
        return std::none_of(s.begin(), s.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F || c == '#' || c == ';' || c == '"' || c == '\'' || c == '<' || c == '>';
        });
    };
    if (!clean(rest) || !clean(intent.package)) return "";
    std::string link = "intent://" + rest + "#Intent;scheme=" + scheme + ";";
    if (!intent.package.empty()) link += "package=" + intent.package + ";";
    return link + "end";
}

inline bool WebIntents::isAndroidBrowser(const std::string& userAgent) {
    std::string lower(userAgent);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("android") != std::string::npos;
}


}  // namespace velun
