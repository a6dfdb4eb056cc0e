/*
 * Shows either that a free key is ready or a dimmed icon with a countdown, and asks the server
 * again when a refill time passes. A repeating timer runs Checking, which compares the hour of
 * this check with that of the last one, kept in CheckTime. The request goes through Title_Manager,
 * and its reply comes back to Checking by way of CallBack. PlayerData holds the key count that
 * decides between the two displays.
 */
#include "title/TitleFreeKeyUI.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "title/Title_Manager.h"

void TitleFreeKeyUI::Start() {
    if (button) {
        engine::Ref<TitleFreeKeyUI> self(this);
        button->onClick.AddListener([self] {
            if (self) self->button_onclick();
        });
    }
    InvokeRepeating("Checking", kFirstCheck, kCheckEvery);
}

// The hours count to the last full hour before the refill and the minutes fill up the rest: 10:15
// gives 11 - 10 = 1 and 60 - 15 = 45, so "01:45".
std::string TitleFreeKeyUI::Countdown(const DateTime& now) {
    const int h = now.Hour();
    int hours = h >= 12 ? 23 - h : 11 - h;
    int minutes = 60 - now.Minute();
    // On the full hour the minutes come out as 60 and are carried over: 10:00 gives 1 hour and 60
    // minutes, shown as "02:00".
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
    return text;
}

void TitleFreeKeyUI::Checking() {
    engine::Log::info("Free Key Check");
    NowTime = DateTimeWithZoneHK::Now();
    const PlayerData* account = PlayerData::Share();
    if (account && account->GoldFreeKey() != 0) {
        if (Icon) Icon->color = engine::Color::white();
        if (FreeKeyText) FreeKeyText->text = Common_Valuable::GetTextByKey("FreeKeyStatus_Available_Text");
    } else {
        const bool crossedNoon = NowTime.Hour() == 12 && CheckTime.Hour() == 11;
        const bool crossedMidnight = NowTime.Hour() == 0 && CheckTime.Hour() == 23;
        // Before the login there is no account to ask about; the login reads the key itself.
        Title_Manager* title = Common_Valuable::logined ? Title_Manager::Share() : nullptr;
        // Without a login title is null, so firstchecked stays false and the first check after the
        // login still asks.
        if ((crossedNoon || crossedMidnight || !firstchecked) && title) {
            firstchecked = true;
            engine::Ref<TitleFreeKeyUI> self(this);
            // CheckTime and firstchecked are set before the request because the reply runs
            // Checking again; otherwise the same noon or midnight would count as new and ask once
            // more.
            CheckTime = NowTime;
            title->Connection_GetFreeKeyUsageRecord([self](bool success) {
                if (self) self->CallBack(success);
            });
            return;
        }
        if (Icon) Icon->color = a_color;
        if (FreeKeyText) FreeKeyText->text = Countdown(NowTime);
    }
    CheckTime = NowTime;
}

void TitleFreeKeyUI::CallBack(bool /*success*/) { Checking(); }

void TitleFreeKeyUI::button_onclick() {
    MessageBox* box = MessageBox::Share();
    if (!box) return engine::Log::warning("free key: no message box for the explanation");
    box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey("FreeKeyCondition_Text"), nullptr);
}

void TitleFreeKeyUI::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("FreeKeyText", FreeKeyText);
    r("Icon", Icon);
    r("button", button);
    r("a_color", a_color);
}

void TitleFreeKeyUI::bindMethods(engine::MethodBinder& m) {
    Behaviour::bindMethods(m);
    m("Checking", &TitleFreeKeyUI::Checking);
}
