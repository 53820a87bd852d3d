#include "app/ProfileWarnings.h"

#include <utility>

#include "platform/TextShaper.h"
#include "stage/ProfileKeys.h"

namespace velun {

void ProfileWarnings::opened(bool setAside, bool restored, bool damaged) {
    if (setAside && !restored) waiting_.push_back("پروفایلت خراب بود؛ کنارش گذاشتیم و از نو شروع کردیم");
    if (restored) waiting_.push_back("پروفایل قبلی‌ات را برگرداندیم :)");
    if (damaged) waiting_.push_back("پروفایلت آسیب دیده بود؛ یک نسخه از آن را نگه داشتیم");
}

void ProfileWarnings::mended() {
    waiting_.push_back("چیزی نادرست در پروفایلت بود؛ فقط همان را به حالت اول برگرداندیم");
}

void ProfileWarnings::refunded(int coins) {
    waiting_.push_back(std::to_string(coins) + " سکه‌ی ورود به اتاق برگشت :)");
}

void ProfileWarnings::prizeKept(int coins) {
    waiting_.push_back(persianDigits(std::to_string(coins)) + " سکه‌ی جایزه‌ات رسید :)");
}

std::vector<std::string> ProfileWarnings::due(ProfileHealth health) {
    if (health != told_) {
        switch (health) {
        case ProfileHealth::InMemory:
            waiting_.push_back("پروفایلت باز نشد؛ فعلا پیشرفتت ذخیره نمی‌شود :/");
            break;
        case ProfileHealth::ReadOnly:
            waiting_.push_back("پروفایلت فقط خواندنی است؛ پیشرفتت ذخیره نمی‌شود :/");
            break;
        case ProfileHealth::Unsaved:
            waiting_.push_back("جا برای ذخیره نیست؛ پیشرفتت ذخیره نمی‌شود :/");
            break;
        case ProfileHealth::Saved:
            waiting_.push_back("پیشرفتت دوباره ذخیره می‌شود :)");
            break;
        }
        told_ = health;
    }
    return std::exchange(waiting_, {});
}

bool isFirstRunValue(const std::string& key, const ProfileStore::Value& value) {
    const int* number = std::get_if<int>(&value);
    const std::string* text = std::get_if<std::string>(&value);
    if (key == key::tutorials || key == key::aiPossibility || key == key::onlineTimeLatest) return true;
    if (key == key::firstInstall || key == key::firstInstall2 || key == key::skin(0)) return number && *number == 1;
    if (key == key::playerSkin || key == key::rateUs || key::isRoomEntries(key)) return number && *number == 0;
    if (key == key::coins) return number && *number == 60;
    if (key == key::pendingPrize) return text && text->empty();
    if (key == key::playerName) return text && *text == "player";
    if (key.starts_with(key::freeCoinsDatePrefix)) return text && *text == "0000-00-00";
    if (key.starts_with(key::freeCoinsTimePrefix)) return text && *text == "00:00:01";
    return false;
}

}  // namespace velun
