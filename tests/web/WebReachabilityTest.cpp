#include "platform/web/WebReachability.h"

#include <gtest/gtest.h>

namespace velun {
namespace {

TEST(WebReachabilityTest, BrowserAnswersMapToTheGamesKinds) {
    const struct {
        bool online;
        const char* type;
        NetworkReachability expected;
    } cases[] = {
        {false, "", NetworkReachability::None},        {false, "wifi", NetworkReachability::None},
        {true, "none", NetworkReachability::None},     {true, "cellular", NetworkReachability::Mobile},
        {true, "wifi", NetworkReachability::LocalNetwork}, {true, "", NetworkReachability::LocalNetwork},
        {true, "other", NetworkReachability::LocalNetwork},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebReachability::fromBrowser(c.online, c.type), c.expected) << c.online << " " << c.type;
    // Online by the browser's word, yet no server answers: cut off all the same.
    EXPECT_EQ(WebReachability::fromBrowser(true, "wifi", false), NetworkReachability::None);
    EXPECT_EQ(WebReachability::fromBrowser(true, "cellular", false), NetworkReachability::None);
}

TEST(WebReachabilityTest, NetworkSettingForcesOrAsksTheBrowser) {
    std::optional<NetworkReachability> forced = NetworkReachability::Mobile;
    ASSERT_TRUE(WebReachability::parseSetting("auto", forced));
    EXPECT_FALSE(forced);
    ASSERT_TRUE(WebReachability::parseSetting("none", forced));
    EXPECT_EQ(forced, NetworkReachability::None);
    EXPECT_FALSE(WebReachability::parseSetting("wifi", forced));
    EXPECT_EQ(forced, NetworkReachability::None);
}

}  // namespace
}  // namespace velun
