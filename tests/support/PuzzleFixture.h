#pragma once

// A puzzle template placed beside the demo chapter's own puzzles and opened from a test hotspot, played
// through the input road.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

class PuzzleTemplateFixture : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        readChat();
        if (HasFatalFailure()) return;
        // From here the chat parts the puzzles start are only counted.
        ChapterPlayLinks::openChatPart = [this](int chapter, int part) {
            parts.push_back(part);
            chapters.push_back(chapter);
        };
        ChapterPlayLinks::isChatRunning = [this] { return chatRunning; };
        auto* spot = engine::GameObject::Create("Hotspot");
        spot->SetActive(false);
        hotspot = spot->AddComponent<GamePlaySceneOrgan>();
        hotspot->Process_Chat_part = kReportPart;
    }

    // A copy of the template beside the chapter's puzzles, not yet opened.
    template <class Panel>
    Panel* place(const std::string& name) {
        const auto source = engine::Template::Load("templates/puzzles/" + name);
        EXPECT_TRUE(source) << name;
        engine::GameObject* holder = host->current_chapter()->organPanels[0]->gameObject()->parent();
        auto* object = source ? engine::Instantiate(*source, holder) : nullptr;
        auto* panel = object ? object->GetComponent<Panel>() : nullptr;
        EXPECT_TRUE(panel) << name;
        return panel;
    }
    // The same, opened from the test hotspot with `key`.
    template <class Panel>
    Panel* open(const std::string& name, const std::string& key = "") {
        Panel* panel = place<Panel>(name);
        if (!panel) return nullptr;
        panel->CurrentOrgan(hotspot);
        panel->setOrganKey(key);
        panel->Open();
        stepFrames(1);
        return panel;
    }
    bool tap(const engine::GameObject* object) { return object && input.finger().Click(*object); }
    bool tap(const engine::Ref<engine::GameObject>& object) { return tap(object.get()); }
    template <class Control>
    bool tap(const engine::Ref<Control>& control) {
        return control && tap(control->gameObject());
    }
    // The reports the test hotspot had: each starts its processed part.
    int reports() const { return static_cast<int>(std::count(parts.begin(), parts.end(), kReportPart)); }

    static constexpr int kReportPart = 99;
    support::InputDriver input{*this};
    GamePlaySceneOrgan* hotspot = nullptr;
    std::vector<int> parts, chapters;
    bool chatRunning = false;
};
