/*
 * Plays sounds through an object kept on the JavaScript side, in Module.tarvexAudio; the C++ class
 * adds only the asset folder to each path. The constructor creates that object, so it must run
 * before any other call. Decoding is asynchronous: play() hands out an id at once, and the sound
 * starts when its buffer is ready. Preloading and playing share one cache of decode promises,
 * keyed by file path.
 */
#include "web/web_audio.h"

#include <emscripten.h>

namespace tarvex::web {
namespace {

// clang-format off
EM_JS(void, js_audio_init, (), {
    const A = Module.tarvexAudio = {
        ctx: null, buffers: new Map(), playing: new Map(), nextId: 1, played: 0, skipped: 0,
        paused: false,
    };
    const Ctor = window.AudioContext || window.webkitAudioContext;
    if (!Ctor) return;
    A.ctx = new Ctor();
    const start = () => { if (!A.paused) A.ctx.resume(); };
    for (const type of ["pointerdown", "touchend", "keydown"])
        window.addEventListener(type, start, { capture: true });
    A.buffer = (file) => {
        let b = A.buffers.get(file);
        if (!b) {
            let bytes;
            try { bytes = FS.readFile(file); } catch (e) { return null; }
            // decodeAudioData() detaches the ArrayBuffer it is given, and the bytes may be a view
            // into a larger one, so it gets a copy of just this file's range.
            b = A.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
                .catch((e) => { console.warn("tarvex: cannot decode " + file, e); return null; });
            // The promise is cached, not the finished buffer, so a second request during decoding
            // waits for the same work. A failed decode stays cached as null, while a failed read
            // is tried again next time.
            A.buffers.set(file, b);
        }
        return b;
    };
});
// The entry is registered before decoding ends, so that a stop can already find it. A looping
// sound passes the state check and is started on the suspended context, where it waits for the
// resume. An id does not promise sound: if decoding fails, the entry is simply removed.
EM_JS(int, js_audio_play, (const char* path, int loop, float volume), {
    const A = Module.tarvexAudio;
    if (!A.ctx) return -1;
    const file = UTF8ToString(path);
    // A short sound that cannot be heard yet is not kept for later.
    if (A.ctx.state !== "running" && !loop) { A.skipped++; return -1; }
    const pending = A.buffer(file);
    if (!pending) return -1;
    const id = A.nextId++;
    const entry = { node: null, stopped: false };
    A.playing.set(id, entry);
    pending.then((buffer) => {
        if (!buffer || entry.stopped) { A.playing.delete(id); return; }
        const src = A.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = !!loop;
        const gain = A.ctx.createGain();
        gain.gain.value = volume;
        src.connect(gain).connect(A.ctx.destination);
        src.onended = () => A.playing.delete(id);
        src.start();
        entry.node = src;
        A.played++;
    });
    return id;
});
// Before decoding ends there is no node to stop; the flag then tells the waiting callback not to
// start one. Unknown or finished ids are ignored.
EM_JS(void, js_audio_stop, (int id), {
    const A = Module.tarvexAudio, e = A.playing.get(id);
    if (!e) return;
    e.stopped = true;
    if (e.node) e.node.stop();
    A.playing.delete(id);
});
// The flag keeps a touch or key press during a pause from resuming the context through the
// listeners set up at the start.
EM_JS(void, js_audio_pause, (int on), {
    const A = Module.tarvexAudio;
    if (!A.ctx) return;
    A.paused = !!on;
    if (on) A.ctx.suspend(); else A.ctx.resume();
});
EM_JS(void, js_audio_preload, (const char* path), {
    const A = Module.tarvexAudio;
    if (A.ctx) A.buffer(UTF8ToString(path));
});
EM_JS(void, js_audio_end, (), {
    const A = Module.tarvexAudio;
    if (A.ctx) A.ctx.close();
    A.ctx = null;
});
// clang-format on

}  // namespace

WebAudio::WebAudio(const char* assetRoot) : root_(std::string(assetRoot) + "/") {
    js_audio_init();
}

int WebAudio::play(const std::string& path, bool loop, float volume) {
    const int id = js_audio_play((root_ + path).c_str(), loop ? 1 : 0, volume);
    // Ids count up from 1, so the -1 for a sound that was not taken is the case mapped to the
    // engine's invalid id.
    return id > 0 ? id : eng::Audio::kInvalidId;
}

void WebAudio::stop(int id) {
    js_audio_stop(id);
}

void WebAudio::pauseAll() {
    js_audio_pause(1);
}

void WebAudio::resumeAll() {
    js_audio_pause(0);
}

void WebAudio::preload(const std::string& path) {
    js_audio_preload((root_ + path).c_str());
}

void WebAudio::end() {
    js_audio_end();
}

}  // namespace tarvex::web
