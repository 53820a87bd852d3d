#pragma once
#include <string>
#include <vector>

namespace velun {

// What one room is: a row of data/content/rooms.json. A room that is not in the table is one with
// no seats and no questions, so nothing happens in it.
struct RoomRules {
    std::string name;  // the room's button and card in the menu, and the value of the profile's room
    int entry = 0;     // coins charged at the entry, given back when the internet check fails
    // The room whose entries unlock this one, and how many; none: the scene's lock marker decides.
    std::string unlockAfter;
    int unlockEntries = 0;
    std::vector<int> seats;  // fewest and most avatars, the user's among them; none: nobody comes
    int minIntelligence = 0;  // the least intelligence an opponent draws (to 9)
    int seatsToStart = 0;     // seated avatars that start the room-ready countdown
    int questions = 0;
    std::string board;  // the answer board's layout object in the match scene
    // How the modifier tags go to the slots: "twoOfFive" (slots 3 and 5 each from a pair of tags),
    // "afterFirst" (every slot but the first, in shuffled order), or "" for none.
    std::string modifiers;
    std::vector<int> arrivalPoints;  // points for the k-th avatar on the right answer (the last repeats)
    std::vector<int> prizes;         // coins for the first, second and third
    bool eliminates = false;         // the last-ranked avatar leaves before late questions
    int eliminationFrom = 0;         // the first question (from 0) with an elimination before it
    int eliminationKeeps = 0;        // no elimination once this few remain

    // Points for the k-th arrival (from 0) on the right answer.
    int pointsForArrival(std::size_t k) const;
    // Coins for place `place` (1 = first); 0 off the podium.
    int prize(int place) const;
    // Whether the last-ranked avatar leaves before question `iQuestion` (from 0).
    bool eliminationDue(int iQuestion, bool alreadyDone, std::size_t seated) const;

    template <class V>
    void visit(V& v) {
        v("name", name);
        v("entry", entry);
        v("unlockAfter", unlockAfter);
        v("unlockEntries", unlockEntries);
        v("seats", seats);
        v("minIntelligence", minIntelligence);
        v("seatsToStart", seatsToStart);
        v("questions", questions);
        v("board", board);
        v("modifiers", modifiers);
        v("arrivalPoints", arrivalPoints);
        v("prizes", prizes);
        v("eliminates", eliminates);
        v("eliminationFrom", eliminationFrom);
        v("eliminationKeeps", eliminationKeeps);
    }
};

}  // namespace velun
