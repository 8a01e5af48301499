#pragma once
// The boot screen every launch passes: the privacy consent gate, advertising
// start-up, the what's-new and review prompts, preloading, then the title.
#include "engine/all.h"

class ModalLayer;

// The boot sequence, one step after another; a step that opens a dialog waits
// there until the dialog is gone.
enum class BootStep {
    Start,          // carry over an older acceptance, classify the region
    ConsentGate,    // ask for the privacy policy until it has been accepted
    AdStartup,      // initialise the host's advertising
    VersionCheck,   // what's new after an update
    ReviewRequest,  // every fifth launch of one version
    Leave,          // preload and fade to the title
    Finished,
};

class DefaultLayer : public eng::Layer {
public:
    // Dialog kinds.
    static constexpr int kConsentDialog = 1;
    static constexpr int kWhatsNewDialog = 4;
    static constexpr int kReviewDialog = 5;

    static eng::Scene* createScene();
    static DefaultLayer* create();

    std::string className() const override { return "DefaultLayer"; }

    void goGame(float dt);
    void policyCallback(eng::Ref* sender);

    void modal_appear(float dt);
    void checkModal(float dt);
    void modal_disappear(float dt);

    BootStep step = BootStep::Start;
    ModalLayer* modal = nullptr;

protected:
    DefaultLayer() = default;
    bool init() override;

private:
    // Runs `step` and answers whether the sequence goes straight on.
    bool runStep();
    void openConsentDialog();
    void openDialog(int kind, const char* title, const char* body, std::vector<std::string> labels);
    void preloadAndLeave();
};
