#include "title/SplashFadeOut.h"

#include "engine/Methods.h"
#include "engine/SceneManager.h"
#include "foundation/Common_Valuable.h"

void SplashFadeOut::ChangeScene() {
    // The hosts are forgotten first, or each Share would keep pointing at an object of this scene.
    Common_Valuable::setNulltoALLShareGameObject();
    engine::SceneManager::LoadScene(kGameScenes[1]);
}

void SplashFadeOut::bindMethods(engine::MethodBinder& m) {
    Behaviour::bindMethods(m);
    m("ChangeScene", &SplashFadeOut::ChangeScene);
}
