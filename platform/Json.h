#pragma once
// The data format of scenes, scripts and traces; ordered so that output keeps the order it was built in.
#include <nlohmann/json.hpp>

namespace velun {
using Json = nlohmann::ordered_json;
}
