#pragma once
#include "platform/Component.h"

namespace velun {

// The interface root that lives from the first scene to the end of the application.
class uiDetailes : public Component {
public:
    void awake() override;
};

}  // namespace velun
