#include <gtest/gtest.h>

#include "platform/web/WebIntents.h"

namespace velun::test {
namespace {

// An app's own link is handed on as it stands; a web address, a scheme the browser runs itself, or
// a link that could break out of the page's markup is not handed at all.
TEST(WebIntentLink, HandsOnOnlyAnAppsOwnCleanLink) {
    const std::pair<const char*, bool> cases[] = {
        {"myket://comment?id=ir.velun.quiz", true},
        {"market://details?id=a.b", true},
        {"https://example.com/", false},
        {"HTTP://example.com/", false},
        {"javascript://alert(1)", false},
        {"JavaScript://%0Aalert(1)", false},
        {"intent://x#Intent;end", false},
        {"data://text/html,x", false},
        {"myket://comment id", false},
        {"myket://comment\"onclick", false},
        {"myket://a<b>", false},
        {"not a link", false},
        {"://nothing", false},
        {"9pm://x", false},
    };
    for (const auto& [data, handed] : cases) {
        Intent i;
        i.action = "android.intent.action.VIEW";
        i.data = data;
        i.package = "ir.mservices.market";
        EXPECT_EQ(WebIntents::appLink(i), handed ? data : "") << data;
    }
}

TEST(WebIntentLink, OnlyAndroidsBrowsersHandThemOn) {
    EXPECT_TRUE(WebIntents::isAndroidBrowser(
        "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"));
    EXPECT_FALSE(WebIntents::isAndroidBrowser(
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/120.0 Safari/537.36"));
    EXPECT_FALSE(WebIntents::isAndroidBrowser(
        "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148"));
    EXPECT_FALSE(WebIntents::isAndroidBrowser(""));
}

}  // namespace
}  // namespace velun::test
