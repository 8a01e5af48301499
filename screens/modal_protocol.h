#pragma once
// The owner side of the message-box protocol, shared by every screen that
// opens a ModalLayer. An owner has a `ModalLayer* modal` and the three member
// functions modal_appear, checkModal and modal_disappear, each of which calls
// the matching function here. The steps are per frame, not per second.
#include "screens/modal_layer.h"
#include "services/helper.h"

namespace modal_protocol {

constexpr int kModalZ = 1000;
constexpr double kScaleStep = 0.1;

// Shows `dialog` over `owner`, starting from nothing.
template <class Owner>
void open(Owner* owner, ModalLayer* dialog) {
    owner->modal = dialog;
    dialog->panel->setScale(0.f);
    dialog->buttonsEnabled = false;
    dialog->phase = ModalPhase::Opening;
    owner->addChild(dialog, kModalZ);
    owner->schedule(&Owner::modal_appear);
}

// The buttons answer only once the panel is full size (the tenth frame).
template <class Owner>
void appear(Owner* owner) {
    ModalLayer* dialog = owner->modal;
    if (!dialog) return;
    float s = static_cast<float>(double(dialog->panel->getScale()) + kScaleStep);
    if (s >= 1.f) {
        owner->unschedule(&Owner::modal_appear);
        dialog->buttonsEnabled = true;
        dialog->phase = ModalPhase::Open;
        owner->schedule(&Owner::checkModal);
        s = 1.f;
    }
    dialog->panel->setScale(s);
}

// Acts on a choice once, on the frame after the press: act(kind, selected).
// Returns whether a choice was taken.
template <class Owner, class Act>
bool check(Owner* owner, Act&& act) {
    ModalLayer* dialog = owner->modal;
    if (!dialog || dialog->selected < 0) return false;
    Helper::playButton();
    act(dialog->kind, dialog->selected);
    dialog->selected = -1;
    dialog->buttonsEnabled = false;
    dialog->phase = ModalPhase::Closing;
    owner->schedule(&Owner::modal_disappear);
    return true;
}

template <class Owner>
void disappear(Owner* owner) {
    ModalLayer* dialog = owner->modal;
    if (!dialog) return;
    const float s = static_cast<float>(double(dialog->panel->getScale()) - kScaleStep);
    if (s > 0.f) {
        dialog->panel->setScale(s);
        return;
    }
    owner->unschedule(&Owner::modal_disappear);
    owner->unschedule(&Owner::checkModal);
    dialog->panel->setScale(0.f);
    dialog->removeFromParentAndCleanup(true);
    owner->modal = nullptr;
}

// Takes an open dialog away at once, without the shrink, so another can open.
// A shrink left running would otherwise close the next dialog.
template <class Owner>
void dismissNow(Owner* owner) {
    owner->unschedule(&Owner::checkModal);
    owner->unschedule(&Owner::modal_disappear);
    if (owner->modal) owner->modal->removeFromParentAndCleanup(true);
    owner->modal = nullptr;
}

}  // namespace modal_protocol
