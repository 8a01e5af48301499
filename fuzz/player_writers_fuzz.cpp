// What the desktop player writes, over arbitrary texts (the input, cut into
// texts by libFuzzer's data provider):
//   - scene dumps, store.json, host.jsonl and the host's JSON lines are JSON
//     whatever the texts hold: a UTF-8 text reads back as itself, any other
//     with each ill-formed part replaced by one U+FFFD;
//   - a recording (its callback texts, header and store seed) reads back as
//     the very bytes the game saw;
//   - the script's quoted texts are JSON strings plus \xHH: without that
//     escape the script reader and nlohmann's agree on every input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/host_log.h"
#include "desktop/json_text.h"
#include "desktop/record.h"
#include "desktop/scene_dump.h"
#include "desktop/script.h"
#include "desktop/store_seed.h"
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "fuzz/fuzz_engine.h"

using tarvex::fuzz::check;
namespace desk = tarvex::desktop;

namespace {

constexpr std::size_t kMaxTexts = 24;
// Labels in the dumped scene: a few show what many would, at a fraction of
// the time a whole tree takes to write and read back.
constexpr std::size_t kSceneLabels = 4;

// The text as the writers should show it: each maximal ill-formed part (the
// longest start of a well-formed sequence, else one byte) becomes U+FFFD.
std::string shown(std::string_view s) {
    auto byteAt = [&](std::size_t i) {
        return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t n = desk::utf8SequenceAt(s, i)) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        const unsigned char lead = byteAt(i);
        std::size_t length = 0;                 // of the sequence the lead byte starts
        unsigned char low = 0x80, high = 0xBF;  // of its second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t part = 1;
        if (length > 0 && byteAt(i + 1) >= low && byteAt(i + 1) <= high) {
            part = 2;
            while (part < length && byteAt(i + part) >= 0x80 && byteAt(i + part) <= 0xBF) ++part;
        }
        out += "\xEF\xBF\xBD";
        i += part;
    }
    return out;
}

nlohmann::json parsed(const std::string& text, std::string_view what) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    check(!j.is_discarded(), what);
    return j;
}

// One scene for the run: labels made once, their texts set for each input.
eng::Scene& labelScene() {
    static eng::Scene* scene = [] {
        eng::Scene* made = eng::Scene::create();
        made->retain();
        for (std::size_t i = 0; i < kSceneLabels; ++i) {
            made->addChild(eng::Label::createWithSystemFont("", "", 12));
        }
        return made;
    }();
    return *scene;
}

void checkSceneDump(const std::vector<std::string>& texts) {
    eng::Scene& scene = labelScene();
    // After the scene's camera, the labels in the order added.
    const auto& nodes = scene.getChildren();
    for (std::size_t i = 0; i < kSceneLabels; ++i) {
        auto* label = static_cast<eng::Label*>(nodes[i + 1]);
        label->setString(texts[i % texts.size()]);
        label->setName(texts[(i + 1) % texts.size()]);
    }
    const nlohmann::json tree =
        parsed(desk::formatDump(desk::dumpTree(&scene)), "a scene dump is not JSON");
    const auto& children = tree["children"];
    check(children.size() == kSceneLabels + 1, "a scene dump lost nodes");
    for (std::size_t i = 0; i < kSceneLabels; ++i) {
        const auto& label = children[i + 1];
        check(label["text"] == shown(texts[i % texts.size()]),
              "a label's text is not shown as it was");
        check(label["name"] == shown(texts[(i + 1) % texts.size()]),
              "a node's name is not shown as it was");
    }
}

void checkStoreAndSeed(const std::vector<std::string>& texts) {
    std::map<std::string, eng::Store::Value> entries;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) entries[texts[i]] = texts[i + 1];
    entries["n"] = std::int32_t(-7);
    entries["b"] = true;

    const std::string storeText = desk::jsonText(desk::storeToJson(entries), 2);
    const nlohmann::json dump = parsed(storeText, "store.json is not JSON");
    // Keys that show alike are written once: a reader would keep only one.
    std::set<std::string> shownKeys;
    for (const auto& entry : entries) shownKeys.insert(shown(entry.first));
    std::size_t keysWritten = 0;
    (void)nlohmann::json::parse(
        storeText, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            if (depth == 1 && event == nlohmann::json::parse_event_t::key) ++keysWritten;
            return true;
        });
    check(keysWritten == shownKeys.size(), "store.json writes a key twice or leaves one out");
    for (const auto& [key, value] : entries) {
        // Two keys that differ only in bad bytes may show as one; a UTF-8
        // key is shown as itself.
        if (!desk::isUtf8(key)) continue;
        if (const auto* text = std::get_if<std::string>(&value)) {
            check(dump.at(key) == shown(*text), "store.json does not show a text as it was");
        }
    }

    // A recording's seed brings back the store it was made from; only its
    // keys, which the game names, are taken to be UTF-8.
    std::map<std::string, eng::Store::Value> named;
    for (const auto& [key, value] : entries) {
        if (desk::isUtf8(key)) named[key] = value;
    }
    const auto seed = desk::parseStoreSeed(desk::jsonText(desk::storeToSeedJson(named), 2));
    check(seed.isOk(), "a recording's store seed does not read back");
    check(seed.value() == named, "a recording's store seed gives back other values");
}

void checkHostLogs(const std::vector<std::string>& texts, std::uint64_t frame) {
    std::vector<desk::HostCall> calls;
    for (const std::string& t : texts) {
        desk::HostCall call;
        call.frame = frame;
        call.op = t;
        call.args = nlohmann::ordered_json::array({t, 1, nullptr});
        call.result = t;
        calls.push_back(std::move(call));
    }
    const std::string log = desk::hostLogText(calls);
    std::size_t start = 0;
    for (const std::string& t : texts) {
        const std::size_t end = log.find('\n', start);
        check(end != std::string::npos, "host.jsonl has fewer lines than calls");
        const nlohmann::json line = parsed(log.substr(start, end - start), "a host.jsonl line");
        check(line["op"] == shown(t) && line["args"][0] == shown(t) && line["result"] == shown(t),
              "host.jsonl does not show a text as it was");
        start = end + 1;
    }
    check(start == log.size(), "host.jsonl has more lines than calls");
    // The desktop host's own JSON lines (notifications, analytics) likewise.
    const nlohmann::ordered_json note = {{"frame", frame}, {"op", "schedule"}, {"text", texts[0]}};
    check(parsed(desk::jsonText(note), "a JSON line")["text"] == shown(texts[0]),
          "a JSON line does not show a text as it was");
}

void checkRecording(const std::vector<std::string>& texts, int kind) {
    std::vector<desk::ScriptEvent> events;
    std::string header = "Recorded by the fuzzer";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        desk::ScriptEvent e;
        e.kind = desk::ScriptEvent::Kind::Callback;
        e.frame = int(i);
        e.line = int(i) + 1;
        e.callback = {"processRemoteConfig", {kind, texts[i]}};
        events.push_back(std::move(e));
        header += "\n  --country " + texts[i];
    }
    const auto replay = desk::parseScript(desk::recordText(events, header));
    check(replay.isOk(), "a recording does not read back");
    check(replay->events.size() == events.size(), "a recording reads back other events");
    for (std::size_t i = 0; i < events.size(); ++i) {
        check(replay->events[i].callback == events[i].callback,
              "a recorded callback text reads back as other bytes");
    }
}

// The script reader's quoted texts against nlohmann's, where they must agree.
void checkQuotedText(std::string_view q) {
    const auto mine = desk::unquoteScriptText(q);
    if (mine.isOk()) {
        const auto again = desk::unquoteScriptText(desk::quoteScriptText(mine.value()));
        check(again.isOk() && again.value() == mine.value(), "a quoted text does not round-trip");
    }
    // nlohmann's reader takes a zero byte for the end of its input.
    if (q.find("\\x") != std::string_view::npos || q.find('\0') != std::string_view::npos ||
        q.empty() || q.front() != '"' || q.back() != '"') {
        return;
    }
    const auto json = nlohmann::json::parse(q, nullptr, false);
    const bool jsonText = json.is_string();
    check(mine.isOk() == jsonText, "the script reader and JSON disagree on a quoted text");
    if (jsonText) {
        check(mine.value() == json.get<std::string>(), "the script reader reads another text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::fuzz::engine();
    checkQuotedText(tarvex::fuzz::asText(data, size));

    FuzzedDataProvider in(data, size);
    const int kind = in.ConsumeIntegral<int>();
    const std::uint64_t frame = in.ConsumeIntegral<std::uint64_t>();
    std::vector<std::string> texts;
    while (in.remaining_bytes() > 0 && texts.size() < kMaxTexts) {
        texts.push_back(in.ConsumeRandomLengthString());
    }
    if (texts.empty()) texts.emplace_back();
    for (const std::string& t : texts) {
        const std::string quoted = desk::quoteScriptText(t);
        const auto back = desk::unquoteScriptText(quoted);
        check(back.isOk() && back.value() == t, "a text does not read back from its quoted form");
        if (desk::isUtf8(t)) {
            check(quoted == nlohmann::json(t).dump(), "a UTF-8 text is quoted unlike JSON");
        }
    }
    checkSceneDump(texts);
    checkStoreAndSeed(texts);
    checkHostLogs(texts, frame);
    checkRecording(texts, kind);
    return 0;
}
