/*
 * Loads clip descriptions and runs a clock over the chosen one. A clip holds only a name, a length
 * and a wrap mode, so playing it means advancing time_ in Update, which other code can read. Play
 * sets playing_ and restarts the clock; a null playing_ means stopped.
 */
#include "engine/media/Animation.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/resources/AssetField.h"

namespace engine {

// A missing or unreadable file gives null without a warning; a malformed one gives null and logs
// the path.
std::shared_ptr<AnimationClip> AssetLoader<AnimationClip>::load(const std::filesystem::path& base,
                                                                std::string_view path) {
    std::string text;
    const auto file = asset_files::withExtension(base, ".anim.json");
    if (!asset_files::exists(file) || !asset_files::readFile(file, text)) return nullptr;
    // With exceptions turned off, a syntax error yields a discarded value, which fails the
    // is_object() test below.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("length") || !doc["length"].is_number()) {
        Log::warning("animation clip " + std::string(path) + " is malformed");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = Resources::lastSegment(path);
    clip->resourcePath = std::string(path);
    clip->length = doc["length"].get<float>();
    // A missing or unrecognised mode name ends up as Once.
    const auto wrap = doc.value("wrapMode", "once");
    clip->wrapMode = wrap == "loop"           ? WrapMode::Loop
                     : wrap == "pingPong"     ? WrapMode::PingPong
                     : wrap == "clampForever" ? WrapMode::ClampForever
                                              : WrapMode::Once;
    return clip;
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view clipName) const {
    // The default clip is checked first, so it wins over an entry of the same name in clips, and
    // it need not be listed there.
    if (clip && clip->name == clipName) return clip;
    for (const auto& c : clips)
        if (c && c->name == clipName) return c;
    return nullptr;
}

bool Animation::Play() {
    if (!clip) return false;
    playing_ = clip;
    time_ = 0;
    return true;
}

bool Animation::Play(std::string_view clipName) {
    auto found = GetClip(clipName);
    // An unknown name leaves the clip that is already playing untouched.
    if (!found) {
        Log::warning("animation has no clip " + std::string(clipName));
        return false;
    }
    playing_ = found;
    time_ = 0;
    return true;
}

void Animation::Stop() {
    playing_ = nullptr;
    time_ = 0;
}

bool Animation::IsPlaying(std::string_view clipName) const { return playing_ && playing_->name == clipName; }

void Animation::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime() * speed;
    // Only Once ends by itself: a 1.5 s clip stops on the first update at or past 1.5, and time()
    // is then 0. In the other modes time_ keeps growing and is not wrapped, so a 1.5 s loop can
    // read 4.0.
    if (playing_->wrapMode == WrapMode::Once && time_ >= playing_->length) Stop();
}

void Animation::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("clip", clip);
    r("clips", clips);
    r("playAutomatically", playAutomatically);
}

void Animation::OnEnable() {
    if (playAutomatically && clip) Play();
}

}  // namespace engine
