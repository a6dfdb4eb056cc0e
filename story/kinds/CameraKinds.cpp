/*
 * Turns the text of four trigger kinds into calls on the gameplay host or the chapter's
 * flashlight. Kinds() maps each kind to a local runner, which cuts its text at a separator of its
 * own, reads the numbers and hands the rest on. False is kept for text that cannot be read. A
 * missing host or flashlight is logged and still returns true, so the trigger list goes on.
 */
#include "story/kinds/CameraKinds.h"

#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "foundation/StringExtension.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/AdvancedEffectContent.h"
#include "story/scene/Flashlight.h"

namespace {

using Kind = StoryTriggerType;

// Logs only; the caller picks the return value, which is why Host can use it for a case that does
// not end the list.
void Malformed(std::int32_t kind, std::string_view content, std::string_view why) {
    engine::Log::warning("trigger kind " + std::to_string(kind) + " (" +
                         std::string(StoryTriggerKinds::Name(kind)) + "): content '" + std::string(content) +
                         "' " + std::string(why) + "; the trigger ends here");
}

StoryHost* Host(std::int32_t kind, std::string_view content) {
    auto* host = StoryHost::Get();
    if (!host) Malformed(kind, content, "finds no gameplay host in the scene");
    return host;
}

bool PlayEffect(std::string_view content) {
    // Only the first "_" cuts: "12_a_b" is effect 12 with "a_b" as its triggers. Without "_" the
    // whole text is the number and the triggers are empty.
    const auto cut = content.find('_');
    const auto number = textfields::ReadInt(content.substr(0, cut));
    if (!number) {
        Malformed(13, content, "has no effect number");
        return false;
    }
    auto* host = Host(13, content);
    if (!host) return true;
    const std::string triggers =
        cut == std::string_view::npos ? std::string() : std::string(content.substr(cut + 1));
    host->Camera_ImageEffect_Effect(*number, triggers, {});
    return true;
}

bool AdvanceEffect(std::string_view content, std::int32_t trigger_id) {
    // Empty content is a valid no-op, so it must leave before the colon check would refuse it.
    if (content.empty()) return true;
    const auto colon = content.find(':');
    const auto number = textfields::ReadInt(content.substr(0, colon));
    // The colon is required even when a number was read: "3" alone is refused, while "3:" goes on
    // to the validity check with an empty text.
    if (!number || colon == std::string_view::npos) {
        Malformed(36, content, "is not an effect number and its content");
        return false;
    }
    const std::string_view text = content.substr(colon + 1);
    // Read whole first: a broken content starts nothing and leaves no flag or record behind.
    if (!AdvancedEffectContent::IsValid(*number, text)) {
        Malformed(36, content, "is not whole");
        return false;
    }
    if (auto* host = Host(36, content)) host->AdvanceCameraEffect(*number, std::string(text), trigger_id);
    return true;
}

bool Shake(GamePlay_StorySceneHandler& story, std::string_view content) {
    // These defaults hold for empty content only. "0.8%3" shakes for 0.8 seconds at strength 3.
    float seconds = 0.5f, strength = 5;
    if (!content.empty()) {
        const auto percent = content.find('%');
        seconds = StringExtension::ToFloat(content.substr(0, percent), 0);
        // Without "%" the strength is missing and reads as 0.
        strength =
            percent == std::string_view::npos ? 0 : StringExtension::ToFloat(content.substr(percent + 1), 0);
    }
    // The shake runs as a coroutine of the story handler, so this returns without waiting for it
    // to finish.
    if (auto* host = Host(42, content)) story.StartCoroutine(host->ShakeScene(seconds, strength, nullptr));
    return true;
}

bool EnableFlashLight(std::string_view content) {
    engine::Log::info("OPENING FLASHLIGHT : " + std::string(content));
    auto* host = StoryHost::Get();
    ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    Flashlight* light = chapter ? chapter->flashLight.get() : nullptr;
    // Checked before the text is parsed, so in a chapter without a flashlight even malformed
    // content returns true.
    if (!light) {
        engine::Log::info("Flash light not exist in chapter.");
        return true;
    }
    // The loop adds a field before it looks for the end, so even empty content gives one field and
    // fields[0] exists.
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const auto cut = content.find('%', at);
        fields.push_back(
            content.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
        if (cut == std::string_view::npos) break;
        at = cut + 1;
    }
    const auto mode = textfields::ReadInt(fields[0]);
    if (!mode) {
        Malformed(55, content, "has no mode");
        return false;
    }
    if (*mode == 1) {
        light->SetFlashLightOff();
        return true;
    }
    // Other modes do nothing and count as handled. Modes 2 to 4 need both texts that follow the
    // mode.
    if (*mode < 2 || *mode > 4) return true;
    if (fields.size() < 3) {
        Malformed(55, content, "lacks the object or the trigger list");
        return false;
    }
    if (*mode == 4) {
        light->SetLightPositionToTarget(4, fields[1], fields[2]);
    } else {
        // Only mode 3 reads the fourth field: "3%a%b%1.5" gives 1.5 seconds, while "2%a%b%1.5" and
        // "3%a%b" give 2.
        const float seconds = *mode == 2 || fields.size() < 4 ? 2.0f : StringExtension::ToFloat(fields[3], 0);
        light->SetNewSearchTarget(*mode, fields[1], fields[2], seconds);
    }
    // Kept as the full text, and only after the light was given a target; switching off and
    // refused content return earlier.
    Common_Valuable::ply_cur_GPState().flashLightTrigger = std::string(content);
    return true;
}

}  // namespace

std::span<const KindEntry> CameraKinds::Kinds() {
    static constexpr KindEntry kinds[] = {
        {Kind::PlayEffect, [](const KindCall& call) { return PlayEffect(call.content); }},
        {Kind::AdvanceEffectHandler,
         [](const KindCall& call) { return AdvanceEffect(call.content, call.id); }},
        {Kind::ShakeChapterScene, [](const KindCall& call) { return Shake(call.story, call.content); }},
        {Kind::EnableFlashLight, [](const KindCall& call) { return EnableFlashLight(call.content); }},
    };
    return kinds;
}
