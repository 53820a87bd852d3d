#include "players/aiPlayers.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/SceneLoader.h"
#include "platform/Utf8.h"
#include "players/AvatarMotion.h"
#include "players/MatchFloor.h"
#include "players/aiPlayersDisconnector.h"
#include "players/playersAnimTrz.h"
#include "stage/MusicManager.h"
#include "stage/ProfileKeys.h"

namespace velun {

void aiPlayers::loadNamePools() {
    if (namePoolsFile.empty()) return;
    for (auto& pool : boyGirlsss)
        if (!pool.names.empty()) return;
    try {
        const Json doc = SceneLoader::readFile(engine().dataDir() + "/" + namePoolsFile);
        const Json& pools = doc.at("BoyGirlsss");
        for (std::size_t i = 0; i < boyGirlsss.size() && i < pools.size(); ++i) {
            boyGirlsss[i].names = pools[i].at("names").get<std::vector<std::string>>();
            boyGirlsss[i].symboles = pools[i].value("symboles", std::vector<std::string>{});
        }
    } catch (const std::exception& e) {
        log::error(std::string("name pools: ") + e.what());
    }
}

void aiPlayers::awake() {
    Engine& e = engine();
    Random& random = e.random();
    ProfileStore& profile = *services().profile;
    pd = object().get<playersDetailes>();
    if (animBreath) animBreath->setFloat("speed", random.range(0.3f, 1.5f));
    speed = random.range(speed - 0.3f, speed + 0.3f);

    loadNamePools();
    if (boyGirlsss.size() < 2) boyGirlsss.resize(2);
    iBoyGirlsss = random.range(0, 1);
    boyGirlsss[0].loading(e);
    boyGirlsss[1].loading(e);
    object().name = boyGirlsss[iBoyGirlsss].name;
    skin = boyGirlsss[iBoyGirlsss].skin;
    if (random.range(0, 98) > 77) skin = boyGirlsss[1 - iBoyGirlsss].skin;
    AvatarMotion::wear(skin.get(), skinHat, skinPants);
    if (Object* s = skin.get()) s->setActive(true);
    const int r = random.range(1, 6);
    if (r == 1 || r == 5) object().name = std::string(codePointCount(object().name), '*');
    else if (r == 2 && skin) skin->setActive(false);
    if (profile.getInt(key::superboss) >= 6 && (r == 3 || r == 4 || r == 6)) {
        superBoss = true;
        intelligence = 10;
        profile.setInt(key::superboss, 0);
    }
    iAmRobot = false;
    const int c = random.range(10, 99);
    if (c < profile.getInt(key::aiPossibility)) {
        if (Object* d = object().find("aiPlayersDisconnector")) d->setActive(true);
        WalkingDetailes();
    } else {
        iAmRobot = true;
        object().name = "AI";
        intelligence = random.range(1, 3);
        if (skin) skin->setActive(false);
    }
    AvatarMotion::takeSeat(object(), pd.get());
}

void aiPlayers::WalkingDetailes() {
    if (iAmRobot || aiWalk || !MatchFloor::instance || !MatchFloor::instance->userSeated()) return;
    aiWalk = true;
    aiWalkType = engine().random().range(1, 3);
    if (Object* t = animTrz.get())
        if (auto* hook = t->get<playersAnimTrz>()) {
            hook->aiWalk = true;
            hook->aiWalkType = aiWalkType;
        }
}

void aiPlayers::update() {
    playersDetailes* record = pd.get();
    if (!record) return;
    AvatarMotion motion{object(), *record, animBreath.get(), animTrz.get(), speed, speedBoost};
    if (motion.walk(engine().deltaTime())) {
        // Standing, not only arriving: a leaver that was never given a seat to walk to must still go.
        if (Object* d = object().find("aiPlayersDisconnector"))
            if (auto* leaver = d->get<aiPlayersDisconnector>(); leaver && leaver->iWantToLeave4aiPlayers) {
                leaver->iWantToLeave4aiPlayers = false;
                leaver->leavingTheRoomStart();
            }
        motion.react(queBomb.get(), queStick.get(), queBombBody.get(), skinHat.get(), skinPants.get());
    }
    motion.mirror();
}

void aiPlayers::answernator() {
    Random& random = engine().random();
    WalkingDetailes();
    aiWalkPossibility = random.range(1, 9);
    if (Object* t = animTrz.get())
        if (auto* hook = t->get<playersAnimTrz>()) hook->aiWalk = aiWalkPossibility < 6;
    if (pd && pd->myTag == "shadow" && !iAmRobot) {
        startSequence(answernatorQueShadow());
        return;
    }
    const int I = std::max(1, intelligence);
    double t = 0, m = 0;
    if (random.range(0, 10) > I) {
        t = random.range(0.3, 4.0);
        m = t;
    } else {
        m = random.range((1.0 / I) / 1.5, (1.0 / I) * 1.5);
        t = m + 1;
    }
    invoke([this] { SendAnswerToController(); }, t);
    if (random.range(0, 10) > I && !iAmRobot) invoke([this] { SendAnswerToController(); }, random.range(m, 5.0));
}

void aiPlayers::SendAnswerToController() {
    playersDetailes* record = pd.get();
    MatchFloor* floor = MatchFloor::instance;
    if (!record || !floor || record->myTagBombingRightNow || record->myTagStick) return;
    Random& random = engine().random();
    gAnswers = floor->answers();
    if (gAnswers.empty()) return;
    Object* chosen = nullptr;
    if (random.range(0, 10) > intelligence) {
        chosen = gAnswers[random.range(0, static_cast<int>(gAnswers.size()) - 1)].get();
    } else {
        gAnswersTrue.assign(10, nullptr);
        iAnswersTrue = 0;
        for (auto& a : gAnswers)
            if (a && a->tag == "true" && iAnswersTrue < 10) gAnswersTrue[iAnswersTrue++] = a;
        if (iAnswersTrue == 0) return;
        chosen = gAnswersTrue[random.range(0, iAnswersTrue - 1)].get();
    }
    if (!chosen) return;
    myAnswerPosition = chosen->position();
    floor->vote(object(), {myAnswerPosition.x, myAnswerPosition.y});
}

Task aiPlayers::answernatorQueShadow() {
    Random& random = engine().random();
    const int n = random.range(2, 4);
    const double d = random.range(4.5, 5.4) / n;
    for (int i = 0; i < n; ++i) {
        if (MatchFloor* floor = MatchFloor::instance; floor && !floor->answers().empty()) {
            const auto& answers = floor->answers();
            Object* a = answers[random.range(0, static_cast<int>(answers.size()) - 1)].get();
            if (a) floor->vote(object(), {a->position().x, a->position().y});
        }
        co_await wait(random.range(d / 1.11, d * 1.11));
    }
    SendAnswerToController();
}

void aiPlayers::walking() {
    if (aiWalk && aiWalkPossibility > 5 && MusicManager::instance)
        MusicManager::instance->mPlayer("aiP walk" + std::to_string(aiWalkType));
}

}  // namespace velun
