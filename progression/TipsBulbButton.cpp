/*
 * Awake settles once whether the account counts as early. OnEnable then starts the cycle a single
 * time, guarded by flashEnabled, which nothing here resets, and PlayAnim keeps it going by
 * scheduling itself again.
 */
#include "progression/TipsBulbButton.h"

#include "engine/GameObject.h"
#include "engine/media/Animator.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"

void TipsBulbButton::reflect(engine::Reflector& r) { r("duration", duration); }

void TipsBulbButton::bindMethods(engine::MethodBinder& m) {
    engine::Behaviour::bindMethods(m);
    // Invoke in PlayAnim asks for the method by this string, so the two names must stay equal.
    m("PlayAnim", &TipsBulbButton::PlayAnim);
}

void TipsBulbButton::Awake() {
    anim = gameObject()->GetComponent<engine::Animator>();
    const PlayerData* account = PlayerData::Share();
    const auto* record = account && account->GetStoryRecord() ? &*account->GetStoryRecord() : nullptr;
    earlyStage =
        Common_Valuable::player().player_id == -1 || !record || record->UnlockChapter_ID <= kLastEarlyUnlock;
}

void TipsBulbButton::OnEnable() {
    if (!earlyStage || flashEnabled) return;
    flashEnabled = true;
    PlayAnim();
}

void TipsBulbButton::PlayAnim() {
    if (anim) anim->Play("TipsBulb", 0, 0);
    Invoke("PlayAnim", duration);
}

void TipsBulbButton::OnDisable() {
    if (!Common_Valuable::ply_cur_GPState().isInvestigationMode) CancelInvoke();
}
