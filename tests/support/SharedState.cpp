#include "tests/support/SharedState.h"

#include "engine/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/services/Services.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "gameplay/GamePlaySeams.h"
#include "gameplay/ItemComposite.h"
#include "net/protocol/PubF.h"
#include "story/ChapterPlayLinks.h"
#include "story/SceneViewHost.h"

namespace support {

void ResetSharedState() {
    Common_Valuable::ResetToStartValues();
    ChapterPlayLinks::Reset();
    GamePlaySeams::Reset();
    SceneViewHost::Set(nullptr);
    MessageBox::SetSceneMessageBoxOnShow = nullptr;
    Common_Resources::UpdateSceneBackgroundDictionary = nullptr;
    ItemComposite::afterTriggerString.clear();
    engine::Services::resetAll();
    engine::Shader::ResetAll();
    engine::GL::ResetRecord();
    engine::Graphics::ResetCount();
    engine::Log::setEcho(false);
    PubF::ForgetKeys();  // the next use loads the settings' table again
    PubF::SetRandomSource({});
}

}  // namespace support
