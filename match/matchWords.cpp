#include "match/matchWords.h"

#include <iterator>

namespace velun {

std::string placeName(int place) {
    static const char* names[] = {"اول",   "دوم",  "سوم", "چهارم",  "پنجم",    "ششم",   "هفتم",
                                  "هشتم", "نهم", "دهم", "یازدهم", "دوازدهم", "سیزدهم"};
    if (place >= 1 && place <= static_cast<int>(std::size(names))) return names[place - 1];
    return std::to_string(place) + "ام";
}

std::string eliminationNotice(int place) { return "حذف شدی! نفر " + placeName(place) + " شدی"; }

std::string podiumWords(int place, int prize, int points, bool tie) {
    std::string out = "نفر " + placeName(place) + " شدی";
    if (points >= 0) out += " با " + std::to_string(points) + " امتیاز";
    out += prize > 0 ? " و " + std::to_string(prize) + " سکه بردی!" : "؛ این دفعه سکه نبردی";
    if (tie) out += "\n" + std::string(tieRule);
    return out;
}

std::string eliminationResult(int place, int of, int points, int fee) {
    std::string out = "حذف شدی!\nنفر " + placeName(place) + " از " + std::to_string(of) + " نفر\nامتیازت: " +
                      std::to_string(points);
    out += fee > 0 ? "\n" + std::to_string(fee) + " سکه ورودی رو از دست دادی" : "\nسکه‌ای از دست ندادی";
    return out;
}

std::string rankedName(int rank, const std::string& name) { return std::to_string(rank) + ". " + name; }

}  // namespace velun
