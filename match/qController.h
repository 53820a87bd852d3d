#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/UiText.h"

namespace velun {

class Task;

// The question deck: draws the match's lines, deals the modifiers and walks the match through them.
class qController : public Component {
public:
    static qController* instance;

    std::vector<std::string> qCategory;  // bank files under data/, one per slot
    std::vector<std::string> qCategoryTexts;
    std::vector<std::string> qTexts;
    Ref<Object> qParent;
    Ref<Object> qObjects;
    Ref<Animator> qPanel;
    std::string qTag;
    std::vector<std::string> qTags;
    std::vector<std::string> qTagsPersian;
    std::vector<Ref<UiText>> qTagsCaptions;
    int iQuestion = 0;
    bool canPlayersAnswerTheQuestion = false;
    float playersAnswerTheQuestionDelay = 10;
    // From the question's showing to the window's opening: a tap then is told "not yet".
    bool answersRevealing = false;
    // From time-up to the next loading: a tap then is told that time is up.
    bool timeIsUp = false;

    void awake() override;
    void start() override;
    void update() override;
    void Loading();
    void resetAllTheQuestionsAnims();
    void questionsColors();

private:
    Task LoadingQuestions();
    void drawQuestions();
    void dealTags();
    UiText* panelText(const char* name) const;
};

}  // namespace velun
