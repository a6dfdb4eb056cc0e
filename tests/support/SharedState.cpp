/*
 * Puts process-wide state back by a flat run of resets and keeps no state of its own. The video
 * wrapper goes first, then the game's values and hooks, then the engine's services and records,
 * and last the protocol's keys and random source.
 */
#include "tests/support/SharedState.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/services/Services.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "gameplay/ItemComposite.h"
#include "net/catalogue/UnshownDraws.h"
#include "net/protocol/PubF.h"
#include "net/runner/PendingRewards.h"
#include "story/ChapterPlayLinks.h"
#include "story/StoryHost.h"

namespace support {

void DropTheRunsVideoWrapper() {
    // Without a current engine the lookup and object calls are skipped, but the shared reference
    // below is still reset, so this can also run after the engine has gone.
    if (engine::Engine::tryCurrent())
        if (Customer_Ads_Manager* wrapper = Customer_Ads_Manager::Share()) {
            wrapper->gameObject()->SetActive(false);
            engine::Destroy(wrapper->gameObject());
        }
    Customer_Ads_Manager::Reset_Share();
}

void ResetSharedState() {
    // Before the services go: the wrapper stops listening to the one it heard.
    DropTheRunsVideoWrapper();
    Common_Valuable::ResetToStartValues();
    ChapterPlayLinks::Reset();
    StoryHost::Set(nullptr);
    // A hook left set here could run in a later test and reach objects of the one that installed
    // it.
    MessageBox::SetSceneMessageBoxOnShow = nullptr;
    Common_Resources::UpdateSceneBackgroundDictionary = nullptr;
    ItemComposite::afterTriggerString.clear();
    Save_Load::afterSave = nullptr;
    Save_Load::onWriteFailed = nullptr;
    PendingRewards::Reset();
    UnshownDraws::Reset();
    engine::Services::resetAll();
    engine::Shader::ResetAll();
    engine::GL::ResetRecord();
    engine::Graphics::ResetCount();
    engine::Log::setEcho(false);
    PubF::ForgetKeys();  // the next use loads the settings' table again
    PubF::SetRandomSource({});
}

}  // namespace support
