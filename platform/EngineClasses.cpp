#include "platform/EngineClasses.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Body2D.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/ClassRegistry.h"
#include "platform/Collider2D.h"
#include "platform/SpriteRenderer.h"
#include "platform/Steps.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "platform/WorldText.h"

namespace velun {

template <>
struct FieldTraits<TextAlign> {
    static bool read(TextAlign& out, const Json& v, FieldContext&, std::string& err) {
        const std::string s = v.is_string() ? v.get<std::string>() : "";
        if (s == "left") out = TextAlign::Left;
        else if (s == "center") out = TextAlign::Center;
        else if (s == "right") out = TextAlign::Right;
        else return err = "expected \"left\", \"center\" or \"right\"", false;
        return true;
    }
    static void remap(TextAlign&, const RemapFn&) {}
};

template <>
struct FieldTraits<FillMode> {
    static bool read(FillMode& out, const Json& v, FieldContext&, std::string& err) {
        const std::string s = v.is_string() ? v.get<std::string>() : "";
        if (s == "none") out = FillMode::None;
        else if (s == "horizontal") out = FillMode::Horizontal;
        else if (s == "vertical") out = FillMode::Vertical;
        else if (s == "radial") out = FillMode::Radial;
        else return err = "expected \"none\", \"horizontal\", \"vertical\" or \"radial\"", false;
        return true;
    }
    static void remap(FillMode&, const RemapFn&) {}
};

void registerEngineClasses(ClassRegistry& r) {
    r.add<Camera>("Camera").field("orthoSize", &Camera::orthoSize).field("background", &Camera::background);
    r.add<SpriteRenderer>("Sprite")
        .field("sprite", &SpriteRenderer::sprite)
        .field("size", &SpriteRenderer::size)
        .field("color", &SpriteRenderer::color)
        .field("sortOffset", &SpriteRenderer::sortOffset);
    r.add<WorldText>("Text")
        .field("text", &WorldText::text)
        .field("fontSize", &WorldText::fontSize)
        .field("color", &WorldText::color)
        .field("align", &WorldText::align)
        .field("bold", &WorldText::bold)
        .field("shape", &WorldText::shape)
        .field("sortOffset", &WorldText::sortOffset);
    r.add<Canvas>("Canvas").field("reference", &Canvas::reference);
    r.add<UiImage>("UiImage")
        .field("sprite", &UiImage::sprite)
        .field("size", &UiImage::size)
        .field("color", &UiImage::color)
        .field("fillMode", &UiImage::fillMode)
        .field("fill", &UiImage::fill)
        .field("blocksInput", &UiImage::blocksInput);
    r.add<UiText>("UiText")
        .field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("align", &UiText::align)
        .field("bold", &UiText::bold)
        .field("shape", &UiText::shape);
    r.add<Button>("Button")
        .field("size", &Button::size)
        .field("interactable", &Button::interactable)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("onTap", &Button::onTap);
    r.add<BoxCollider2D>("BoxCollider2D").field("size", &BoxCollider2D::size).field("offset", &BoxCollider2D::offset);
    r.add<CircleCollider2D>("CircleCollider2D")
        .field("radius", &CircleCollider2D::radius)
        .field("offset", &CircleCollider2D::offset);
    r.add<Body2D>("Body2D")
        .field("velocity", &Body2D::velocity)
        .field("gravityScale", &Body2D::gravityScale)
        .field("mass", &Body2D::mass)
        .field("drag", &Body2D::drag);
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
    r.add<Animator>("Animator").field("controller", &Animator::controller).op("Play", &Animator::play);
    r.add<Steps>("Steps")
        .field("steps", &Steps::steps)
        .field("loop", &Steps::loop)
        .field("playOnStart", &Steps::playOnStart)
        .op("Run", &Steps::Run)
        .op("Log", &Steps::Log);
}

}  // namespace velun
