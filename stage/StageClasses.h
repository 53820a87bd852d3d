#pragma once

namespace velun {

class ClassRegistry;

// What every scene stands on: cover, toasts, camera, keyframe handlers, music and cues, the internet check.
void registerStageClasses(ClassRegistry& registry);

}  // namespace velun
