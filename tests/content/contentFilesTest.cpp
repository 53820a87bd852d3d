#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace velun {
namespace {

using nlohmann::json;

const std::vector<std::string> kFiles = {"names.json",    "greetings.json", "skins.json",
                                         "keyboard.json", "tutorial.json",  "modifiers.json"};

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Strict: comments are refused, since other tools read these files too.
json load(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(VELUN_SOURCE_DIR) / "data/content" / name;
    if (!std::filesystem::exists(path)) {
        throw std::runtime_error(path.string() + " is missing");
    }
    return json::parse(readAll(path), nullptr, true, false);
}

std::size_t length(const std::string& text) { return codePointCount(text); }

// What must never appear in shipped text: the Arabic yeh, kaf and alef maksura that look like the
// Persian letters, the Arabic-Indic digits, and "-", which the question banks use as a separator.
std::string faultsIn(const std::string& text) {
    std::string faults;
    for (char32_t c : decodeUtf8(text)) {
        if (c == U'\u064A' || c == U'\u0643' || c == U'\u0649') {
            faults += " Arabic letter " + std::to_string(static_cast<unsigned>(c));
        } else if (c >= U'\u0660' && c <= U'\u0669') {
            faults += " Arabic-Indic digit";
        } else if (c == U'-') {
            faults += " dash";
        }
    }
    return faults;
}

bool hasLowerLatin(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void forEachString(const json& node, const std::string& where,
                   const std::function<void(const std::string&, const std::string&)>& visit) {
    if (node.is_string()) {
        visit(where, node.get<std::string>());
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            forEachString(node[i], where + "[" + std::to_string(i) + "]", visit);
        }
    } else if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            forEachString(value, where + "." + key, visit);
        }
    }
}

std::vector<std::string> strings(const json& array) { return array.get<std::vector<std::string>>(); }

std::string persianDigits(int value) {
    static const std::string digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    std::string out;
    for (char c : std::to_string(value)) {
        out += digits[c - '0'];
    }
    return out;
}

TEST(ContentFiles, FaultScanCatchesLookAlikeLettersDigitsAndDashes) {
    const struct {
        std::string text;
        bool faulty;
    } cases[] = {
        {"علی کوچک ۱۲", false}, {"علي", true}, {"كوچک", true}, {"موسى", true},
        {"١٢", true},           {"a-b", true}, {"سلام", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!faultsIn(c.text).empty(), c.faulty) << c.text;
    }
}

TEST(ContentFiles, AreStrictJsonInPersianLettersWithoutDashes) {
    for (const std::string& file : kFiles) {
        json data;
        ASSERT_NO_THROW(data = load(file)) << file;
        ASSERT_TRUE(data.is_object()) << file;
        forEachString(data, file, [](const std::string& where, const std::string& text) {
            EXPECT_EQ(faultsIn(text), "") << where << ": " << text;
            EXPECT_FALSE(text.empty()) << where;
        });
    }
    EXPECT_THROW(json::parse("{\"a\": 1 // note\n}", nullptr, true, false), json::parse_error);
}

TEST(NamePools, TwoPoolsOfDistinctNamesWithinTheNicknameLimit) {
    const json pools = load("names.json").at("BoyGirlsss");
    const std::size_t skinCount = load("skins.json").at("mps").size();
    ASSERT_EQ(pools.size(), 2u);
    std::set<std::string> seen;
    for (const json& pool : pools) {
        const std::string name = pool.at("thisClassName").get<std::string>();
        const std::vector<std::string> names = strings(pool.at("names"));
        EXPECT_GE(names.size(), 60u) << name;
        for (const std::string& n : names) {
            EXPECT_GE(length(n), 2u) << n;
            EXPECT_LE(length(n), 10u) << n;
            // A lower-case Latin letter would keep the name from being shaped in the match.
            EXPECT_FALSE(hasLowerLatin(n)) << n;
            EXPECT_NE(n, "AI");
            EXPECT_TRUE(seen.insert(n).second) << n << " appears twice";
        }
        const std::vector<std::string> symbols = strings(pool.at("symboles"));
        EXPECT_FALSE(symbols.empty()) << name;
        for (const std::string& s : symbols) {
            EXPECT_LE(length(s), 5u) << s;
            EXPECT_FALSE(hasLowerLatin(s)) << s;
        }
        const std::vector<int> skins = pool.at("skins").get<std::vector<int>>();
        EXPECT_FALSE(skins.empty()) << name;
        EXPECT_EQ(std::set<int>(skins.begin(), skins.end()).size(), skins.size()) << name;
        for (int skin : skins) {
            EXPECT_TRUE(skin >= 0 && static_cast<std::size_t>(skin) < skinCount) << name << " skin " << skin;
        }
    }
}

TEST(Greetings, ShortDistinctBubbleMessages) {
    const json data = load("greetings.json");
    EXPECT_GE(data.at("hello").size(), 30u);
    EXPECT_FALSE(data.at("bye").empty());
    for (const char* list : {"hello", "bye"}) {
        const std::vector<std::string> messages = strings(data.at(list));
        EXPECT_EQ(std::set<std::string>(messages.begin(), messages.end()).size(), messages.size()) << list;
        // The bubble types one character every 0.1 s and fades after 2.1 to 3.6 s more.
        for (const std::string& m : messages) {
            EXPECT_LE(length(m), 24u) << m;
        }
    }
}

TEST(Skins, EntriesMatchTheirSpritesArrowsAndCaptions) {
    const json list = load("skins.json").at("mps");
    ASSERT_GE(list.size(), 10u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& skin = list[i];
        const std::string index = std::to_string(i);
        EXPECT_EQ(skin.at("iSkin").get<int>(), static_cast<int>(i));
        EXPECT_EQ(skin.at("skinHat").get<std::string>(), "skins/hat" + index + ".svg");
        EXPECT_EQ(skin.at("skinPants").get<std::string>(), "skins/pants" + index + ".svg");
        EXPECT_EQ(skin.at("BtnSkinChangerLeft").get<bool>(), i > 0) << index;
        EXPECT_EQ(skin.at("BtnSkinChangerRight").get<bool>(), i + 1 < list.size()) << index;
        EXPECT_TRUE(names.insert(skin.at("name").get<std::string>()).second) << index;
        EXPECT_TRUE(skin.at("sChoose").is_string()) << index;
        const int price = skin.at("iPrice").get<int>();
        const std::string caption = skin.at("sPrice").get<std::string>();
        if (i == 0) {
            EXPECT_EQ(price, 0);
        } else {
            // A price of 0 reads as owned, so the skin would be selectable without buying it.
            EXPECT_GT(price, 0) << index;
            EXPECT_NE(caption.find(persianDigits(price)), std::string::npos) << index << ": " << caption;
        }
    }
}

TEST(Skins, PricesReachEveryCelebrationLevel) {
    const json list = load("skins.json").at("mps");
    std::set<int> levels;
    for (const json& skin : list) {
        const int price = skin.at("iPrice").get<int>();
        if (price > 0) {
            levels.insert(price <= 100 ? 1 : price <= 300 ? 2 : price <= 1000 ? 3 : 0);
        }
    }
    EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3}));
}

TEST(Keyboard, LetterPageHoldsThePersianAlphabetOnceEach) {
    const json page = load("keyboard.json").at("alphabet");
    std::multiset<std::string> keys;
    for (const json& row : page) {
        for (const std::string& key : strings(row)) {
            keys.insert(key);
        }
    }
    const std::multiset<std::string> alphabet = {"ا", "ب", "پ", "ت", "ث", "ج", "چ", "ح", "خ", "د", "ذ",
                                                 "ر", "ز", "ژ", "س", "ش", "ص", "ض", "ط", "ظ", "ع", "غ",
                                                 "ف", "ق", "ک", "گ", "ل", "م", "ن", "و", "ه", "ی"};
    EXPECT_EQ(keys, alphabet);
}

TEST(Keyboard, EveryKeyTypesOneLogicalCharacterThatReadsTheSameUnshaped) {
    const json data = load("keyboard.json");
    EXPECT_EQ(data.at("rowOrder").get<std::string>(), "rightToLeft");
    EXPECT_EQ(data.at("freeORpay").size(), 2u);
    for (const char* label : {"BtnSwap", "BtnRemove", "BtnCancel"}) {
        EXPECT_TRUE(data.at(label).is_string()) << label;
    }
    std::set<std::string> keys;
    for (const char* page : {"alphabet", "symbol"}) {
        for (const json& row : data.at(page)) {
            for (const std::string& key : strings(row)) {
                const std::u32string code = decodeUtf8(key);
                ASSERT_EQ(code.size(), 1u) << page << ": " << key;
                const char32_t c = code[0];
                // One 16-bit unit per key, so the ten-unit limit is ten keys.
                EXPECT_LE(c, U'\uFFFF') << key;
                // Names are stored in logical order for the match's shaper: no presentation forms.
                EXPECT_FALSE((c >= U'\uFB50' && c <= U'\uFDFF') || (c >= U'\uFE70' && c <= U'\uFEFF')) << key;
                // The match shapes the name right to left and would mirror these; the menu would not.
                EXPECT_EQ(std::u32string(U"()[]{}<>«»").find(c), std::u32string::npos) << key;
                EXPECT_TRUE(keys.insert(key).second) << key << " is on two keys";
            }
        }
    }
    for (int d = 0; d <= 9; ++d) {
        EXPECT_TRUE(keys.contains(persianDigits(d))) << d;
    }
}

TEST(Tutorial, FourToSixCardsOfShortLines) {
    const json data = load("tutorial.json");
    const json& cards = data.at("gifCards");
    EXPECT_GE(cards.size(), 4u);
    EXPECT_LE(cards.size(), 6u);
    for (const json& card : cards) {
        const std::string title = card.at("title").get<std::string>();
        const std::vector<std::string> lines = strings(card.at("lines"));
        EXPECT_GE(lines.size(), 2u) << title;
        EXPECT_LE(lines.size(), 4u) << title;
        for (const std::string& line : lines) {
            EXPECT_LE(length(line), 56u) << line;
        }
    }
    EXPECT_EQ(data.at("nextTxt").size(), 2u);
}

TEST(Modifiers, NamesAndCaptionsParallelTheFiveTags) {
    const json data = load("modifiers.json");
    EXPECT_EQ(strings(data.at("qTags")),
              (std::vector<std::string>{"shadow", "ghost", "opposite", "bomb", "stick"}));
    const std::vector<std::string> names = strings(data.at("qTagsPersian"));
    const std::vector<std::string> captions = strings(data.at("qTagsCaptions"));
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    ASSERT_EQ(captions.size(), 5u);
    for (const std::string& caption : captions) {
        const auto breaks = std::count(caption.begin(), caption.end(), '\n');
        EXPECT_LE(breaks, 1) << caption;
        EXPECT_NE(caption.front(), '\n') << caption;
        EXPECT_NE(caption.back(), '\n') << caption;
    }
}

}  // namespace
}  // namespace velun
