#include "match/questions.h"

#include "match/QuestionDraw.h"
#include "match/aController.h"
#include "match/bankLines.h"
#include "match/controller.h"
#include "match/qController.h"
#include "platform/Engine.h"
#include "platform/TextShaper.h"
#include "stage/MusicManager.h"

namespace velun {

// Before its first frame, so the deck has already taken the slot's tag as the question's.
void questions::start() {
    anim = object().get<Animator>();
    if (UiImage* fill = slider.get()) {
        float h = 0, s = 0, v = 0;
        rgbToHsv(controller::instance ? controller::instance->colorTarget : Color{}, h, s, v);
        fill->color = hsvToRgb(h, s, 0.21f, 0.9f);
        fill->fill = 1;
    }
    startSequence(starttt());
}

Task questions::starttt() {
    Random& random = engine().random();
    aController* board = aController::instance;
    if (qController::instance) qController::instance->answersRevealing = true;
    if (board) board->answersPrepare(qText);
    const auto fields = splitQuestionLine(qText);
    if (tittle) tittle->text = shapeWith(services().shaper, questionTitle(fields.empty() ? "" : fields[0]));
    co_await wait(random.range(1.11, 1.5));
    std::vector<Vec3> placed;
    if (board)
        for (auto& a : board->answers) placed.push_back(a ? a->position() : Vec3{});
    for (int i : revealOrder(placed)) {
        if (aController::instance) aController::instance->answersAnims(i, "on");
        co_await wait(random.range(0.9, 1.5));
    }
    if (qController::instance) qController::instance->answersRevealing = false;
    if (anim) anim->setBool("anim", true);
    if (MusicManager::instance) MusicManager::instance->mPlayer("question", 10);
    if (controller::instance) controller::instance->aiPositionator();
    co_await wait(0.3);
    if (MusicManager::instance) MusicManager::instance->mPlayer("tiktok", 0);
}

void questions::TimesUp() {
    if (controller::instance) controller::instance->TimesUp();
}

void questions::animOff() {
    if (anim) anim->setBool("anim", false);
    invoke([this] { DeActiveSelf(); }, 1);
}

void questions::DeActiveSelf() { object().setActive(false); }

}  // namespace velun
