#pragma once
// The engine's sounds through the browser's Web Audio: each file is decoded
// once (the packaged Ogg Vorbis files) and played from its buffer. Browsers
// start audio only after a user gesture, so the context is resumed on the
// page's first touch, click or key; sounds asked for before that are skipped,
// music that loops starts when audio does.
#include "engine/audio.h"

namespace tarvex::web {

class WebAudio : public eng::AudioBackend {
public:
    explicit WebAudio(const char* assetRoot);
    int play(const std::string& path, bool loop, float volume) override;
    void stop(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    void preload(const std::string& path) override;
    void end() override;

private:
    std::string root_;
};

}  // namespace tarvex::web
