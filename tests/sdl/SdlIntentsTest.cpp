#include "platform/sdl/SdlIntents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velun {
namespace {

// The desktop's handler is replaced by a recorder: tests never start a browser.
class SdlIntentsTest : public ::testing::Test {
protected:
    std::vector<std::string> opened;
    bool handlerWorks = true;
    SdlIntents intents{"ir.velun.game", [this](const std::string& url) {
                           opened.push_back(url);
                           return handlerWorks;
                       }};
};

TEST_F(SdlIntentsTest, OnlyWebAddressesReachTheDesktop) {
    struct Case {
        std::string data;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"https://example.org/velun", true},
        {"http://127.0.0.1:8080/x?y=1", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"market://details?id=ir.velun.game", false},
        {"bazaar://details?id=ir.velun.game", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--evil", false},
        {"-https://example.org", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        opened.clear();
        EXPECT_EQ(intents.start({"android.intent.action.VIEW", c.data, ""}), c.opens);
        intents.openUrl(c.data);
        const std::vector<std::string> expected =
            c.opens ? std::vector<std::string>{c.data, c.data} : std::vector<std::string>{};
        EXPECT_EQ(opened, expected);
    }
}

TEST_F(SdlIntentsTest, AFailingHandlerMeansTheIntentWasNotHandled) {
    handlerWorks = false;
    EXPECT_FALSE(intents.start({"android.intent.action.VIEW", "https://example.org", ""}));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(intents.packageId(), "ir.velun.game");
}

}  // namespace
}  // namespace velun
