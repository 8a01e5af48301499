// Texts crossing the host bridge. The input's bytes are taken as UTF-8 and as
// UTF-16 for the two conversions the phone's bridge makes; its lines are what
// the host answers to the game's text questions ("<null>" for a null answer)
// and what the game hands the host, and its first bytes the host's float
// answers. The game's own users of the answers run on them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_platform.h"
#include "app/host_transport.h"
#include "app/utf16.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/ref.h"
#include "fuzz/fuzz_engine.h"
#include "services/helper.h"

using tarvex::HostArg;
using tarvex::HostValue;
using tarvex::fuzz::check;

namespace {

// Well-formed UTF-8: no stray or overlong bytes, no surrogates, nothing past
// U+10FFFF.
bool isUtf8(std::string_view s) {
    // Takes one sequence per turn. The lead byte tells how many bytes follow, which of its own
    // bits count, and the smallest value that needs this length.
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0, min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // The last byte of the sequence sits at i + extra, so that index must lie inside the text.
        // E3 81 alone has extra 2 and size 2, and fails.
        if (i + std::size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // C1 81 decodes to 0x41, below the 0x80 that two bytes must reach, so it is overlong; F4
        // 90 80 80 decodes to 0x110000, just past the last code point.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

bool isUtf16(std::u16string_view u) {
    for (std::size_t i = 0; i < u.size(); ++i) {
        // A proper pair is skipped whole below, so a low surrogate met here has no high one before
        // it.
        if (u[i] >= 0xDC00 && u[i] <= 0xDFFF) return false;
        if (u[i] >= 0xD800 && u[i] <= 0xDBFF) {
            if (i + 1 == u.size() || u[i + 1] < 0xDC00 || u[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

// Checks two things in both directions: the output is well formed whatever came in, and input that
// was well formed already comes back unchanged.
void checkConversions(std::string_view bytes) {
    const std::u16string units = tarvex::utf8ToUtf16(bytes);
    check(isUtf16(units), "UTF-8 to UTF-16 made ill-formed UTF-16");
    const std::string back = tarvex::utf16ToUtf8(units);
    check(isUtf8(back), "UTF-16 to UTF-8 made ill-formed UTF-8");
    if (isUtf8(bytes)) check(back == bytes, "well-formed UTF-8 does not survive a round trip");
    // Holds for ill-formed input too: the first conversion does all the repairing, and a second
    // one must find nothing left to change.
    check(tarvex::utf8ToUtf16(back) == units, "a repaired text changes when converted again");

    // Two bytes make a unit, and an odd last byte is left out: 5 bytes give 2 units. Copying the
    // bytes avoids reading units from an address that may not be aligned for them.
    std::u16string raw(bytes.size() / 2, u'\0');
    std::memcpy(raw.data(), bytes.data(), raw.size() * 2);
    const std::string fromRaw = tarvex::utf16ToUtf8(raw);
    check(isUtf8(fromRaw), "UTF-16 to UTF-8 made ill-formed UTF-8 from raw units");
    if (isUtf16(raw)) {
        check(tarvex::utf8ToUtf16(fromRaw) == raw,
              "well-formed UTF-16 does not survive a round trip");
    }
}

// Answers what the input says and keeps what the game hands over.
struct FuzzHost {
    // The handlers capture this, and the transport is given the address of a member, so the object
    // must stay where it is for as long as the host can be called. They look up the answers when
    // called, so a new input only has to replace lines and floats.
    FuzzHost() {
        static const char* const kTextMethods[] = {"getUserTimeZone", "getAnalyticsInstanceId",
                                                   "getOsVersionStr", "getAppVersion",
                                                   "getDeviceName",   "getUserCountry"};
        for (std::size_t i = 0; i < std::size(kTextMethods); ++i) {
            // The signatures are in JNI form: nothing taken, a String returned.
            host.define(kTextMethods[i], "()Ljava/lang/String;",
                        [this, i](std::span<const HostArg>) { return HostValue(answer(i)); });
        }
        host.define("getScaleFactor", "()F",
                    [this](std::span<const HostArg>) { return HostValue(floats[0]); });
        host.define("getFooterAdHeight", "()F",
                    [this](std::span<const HostArg>) { return HostValue(floats[1]); });
        for (const char* name : {"logEventCustom", "toWebsite", "toApp", "toStore"}) {
            host.define(name, "(Ljava/lang/String;)V", [this](std::span<const HostArg> args) {
                keep(args);
                return HostValue();
            });
        }
        host.define("isAlreadyInstalled", "(Ljava/lang/String;)Z",
                    [this](std::span<const HostArg> args) {
                        keep(args);
                        return HostValue(true);
                    });
        host.define("composeMail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                    [this](std::span<const HostArg> args) {
                        keep(args);
                        return HostValue();
                    });
        for (const char* name : {"copyText", "commonShare"}) {
            host.define(name, "(Ljava/lang/String;Ljava/lang/String;)V",
                        [this](std::span<const HostArg> args) {
                            keep(args);
                            return HostValue();
                        });
        }
        // Takes a String, a float, a boolean and two ints; keep records only the String.
        host.define("scheduleLocalNotification", "(Ljava/lang/String;FZII)V",
                    [this](std::span<const HostArg> args) {
                        keep(args);
                        return HostValue();
                    });
        tarvex::setHostTransport(&host);
    }

    std::optional<std::string> answer(std::size_t i) const {
        // An input with too few lines answers null to the remaining questions, while an empty line
        // is an empty text and not null.
        if (i >= lines.size() || lines[i] == "<null>") return std::nullopt;
        return lines[i];
    }
    void keep(std::span<const HostArg> args) {
        for (const HostArg& arg : args) {
            // Arguments of other types are passed over. Texts are copied, so the record does not
            // depend on the caller's pointers, and a null text is recorded as an empty optional so
            // that it still counts.
            if (const auto* text = std::get_if<const char*>(&arg))
                received.push_back(*text ? std::optional<std::string>(*text) : std::nullopt);
        }
    }

    tarvex::InProcessHost host;
    std::vector<std::string> lines;
    float floats[2] = {1.f, 0.f};
    std::vector<std::optional<std::string>> received;
};

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // Without a line feed find gives npos, and min turns that into the end of the text. So
        // "a\n" gives one line and "a\n\nb" gives three, the middle one empty.
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        // The last line may have no line feed to skip, and remove_prefix must not go past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// What a host answer looks like to the game: a C string, or null.
void checkAnswer(const char* got, const std::optional<std::string>& sent) {
    check((got == nullptr) == !sent.has_value(), "a host text answer changed from or to null");
    // Both sides are read as C strings, so a line with a zero byte inside is compared only up to
    // that byte.
    if (got) check(std::strcmp(got, sent->c_str()) == 0, "a host text answer changed on its way");
}

void askTheHost(FuzzHost& fuzzHost) {
    checkAnswer(AppPlatform::getUserTimeZone(), fuzzHost.answer(0));
    checkAnswer(AppPlatform::getAnalyticsInstanceId(), fuzzHost.answer(1));
    checkAnswer(AppPlatform::getOsVersionStr(), fuzzHost.answer(2));
    checkAnswer(AppPlatform::getAppVersion(), fuzzHost.answer(3));
    checkAnswer(AppPlatform::getDeviceName(), fuzzHost.answer(4));
    checkAnswer(AppPlatform::getUserCountry(), fuzzHost.answer(5));
    // From here on the game's own code works with the answers. Nothing is compared; the calls only
    // have to get through odd texts and floats.
    Helper::setPrivacyAreaUser();
    (void)Helper::getRealFooterH();
    (void)Helper::getDesignSize(AppPlatform::getScaleFactor());
}

// Hands the host the input's texts three at a time through calls of differing shapes, then
// compares what arrived with what was sent, in order.
void tellTheHost(FuzzHost& fuzzHost) {
    std::vector<const char*> texts;
    // A few dozen texts show what a thousand would; more only slow the run.
    const std::size_t last = std::min<std::size_t>(fuzzHost.lines.size(), 6 + 48);
    for (std::size_t i = 6; i < last; ++i)
        texts.push_back(fuzzHost.lines[i] == "<null>" ? nullptr : fuzzHost.lines[i].c_str());
    // One or two texts left over are not sent: 8 texts make two rounds.
    for (std::size_t n = 0; n + 3 <= texts.size(); n += 3) {
        const char* a = texts[n];
        const char* b = texts[n + 1];
        const char* c = texts[n + 2];
        // The count and positions checked below belong to this round alone.
        fuzzHost.received.clear();
        AppPlatform::logEventCustom(a);
        AppPlatform::toWebsite(b);
        AppPlatform::toApp(c);
        AppPlatform::toStore(a);
        (void)AppPlatform::isAlreadyInstalled(b);
        AppPlatform::composeMail(a, b, c);
        AppPlatform::copyText(c, a);
        AppPlatform::commonShare(b, nullptr);
        AppPlatform::scheduleLocalNotification(c, 259200.f, false, 1, 1);
        // In the order of the calls: one text from each of the first five, three from composeMail,
        // two each from copyText and commonShare, one from the notification, 13 in all. The
        // nullptr is commonShare's second argument. A call added or moved above needs the same
        // change here.
        const std::vector<const char*> sent = {a, b, c, a, b, a, b, c, c, a, b, nullptr, c};
        check(fuzzHost.received.size() == sent.size(), "the host got another number of texts");
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const auto& got = fuzzHost.received[i];
            check(got.has_value() == (sent[i] != nullptr),
                  "a text reached the host as null or not");
            if (got) check(*got == sent[i], "a text reached the host changed");
        }
    }
}

}  // namespace

// The same bytes serve three times: whole for the conversions, cut into lines for the texts, and
// from the front for the floats.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::fuzz::engine();
    // Made once and kept for later inputs, as the handlers point into it.
    static FuzzHost fuzzHost;
    const std::string_view bytes = tarvex::fuzz::asText(data, size);
    checkConversions(bytes);

    fuzzHost.lines = splitLines(bytes);
    // The host outlives the input, so without this reset a short input would run on the floats of
    // an earlier one and its result would depend on the order of runs.
    fuzzHost.floats[0] = 1.f;
    fuzzHost.floats[1] = 0.f;
    // The bits are taken as they come, so NaN, infinities and negative numbers can reach the game.
    // Inputs too short for both floats keep the defaults.
    if (size >= sizeof fuzzHost.floats) std::memcpy(fuzzHost.floats, data, sizeof fuzzHost.floats);
    askTheHost(fuzzHost);
    tellTheHost(fuzzHost);
    // The answers live until the end of the frame.
    eng::Director::get().step(1.0f / 60.0f);
    // Frees what was autoreleased during this input, so that objects do not pile up from one input
    // to the next.
    eng::ReleasePool::current().drain();
    return 0;
}
