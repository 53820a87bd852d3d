#pragma once
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/Intents.h"

namespace velun {

// Intents in a browser. A phone's browser hands a link of an app's own scheme (a store's comment
// page) to the app that owns the scheme; the page is hidden right after when the app opens, and
// that is the only sign it did. Web addresses open in a new tab.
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
    // The link a browser hands to the app that owns its scheme ("myket://comment?id=..."); empty for
    // a web address, a scheme the browser itself runs, or anything unclean. A page cannot name the
    // package as an Android intent does: the app that owns the scheme takes it.
    static std::string appLink(const Intent& intent);
    // Only Android's browsers hand intent links to apps.
    static bool isAndroidBrowser(const std::string& userAgent);

private:
    std::string packageId_;
};

inline std::string WebIntents::appLink(const Intent& intent) {
    const std::string& data = intent.data;
    const auto colon = data.find("://");
    if (colon == std::string::npos || colon == 0) return "";
    const std::string scheme = data.substr(0, colon);
    const bool schemeOk = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                          std::all_of(scheme.begin(), scheme.end(), [](char c) {
                              return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                          });
    static const char* const kBrowsersOwn[] = {"http", "https", "intent", "javascript", "data", "file", "blob", "about"};
    if (!schemeOk || std::any_of(std::begin(kBrowsersOwn), std::end(kBrowsersOwn), [&](const char* own) {
            return std::equal(scheme.begin(), scheme.end(), own, own + std::char_traits<char>::length(own),
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
        }))
        return "";
    const bool clean = std::none_of(data.begin(), data.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\';
    });
    return clean ? data : "";
}

inline bool WebIntents::isAndroidBrowser(const std::string& userAgent) {
    std::string lower(userAgent);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("android") != std::string::npos;
}


}  // namespace velun
