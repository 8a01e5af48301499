/*
 * Pins the session script language from both sides: parseScript turns text into events ordered by
 * frame, and formatEvent writes an event as a line that parses back to the same event. A line has
 * the form "at FRAME EVENT" with arguments, and a bad one stops the parse with an error that
 * begins with its line number. The later tests take the round trip to its edges: texts of
 * arbitrary bytes, JSON escapes, the range of clock jumps and the digits of floats.
 */
#include "desktop/script.h"

#include <gtest/gtest.h>

namespace tarvex::desktop {
namespace {

using Kind = ScriptEvent::Kind;

TEST(Script, ReadsEveryEventKind) {
    const auto s = parseScript(
        "# a session\n"
        "at 0 tap 320 100\n"
        "at 1 down 10.5 20\n"
        "at 2 move 10.5 120   # flick up\n"
        "at 3 up 10.5 120\n"
        "at 4 key back\n"
        "at 5 background\n"
        "at 6 foreground\n"
        "at 7 host canShowRewardAd false\n"
        "at 7 host getUserCountry \"U#S\"\n"
        "at 8 callback finishMovieAd\n"
        "at 9 callback processRemoteConfig 2 Sky Hop\n"
        "at 10 clock +120\n"
        "at 11 clock -5\n"
        "at 12 rng 1 4294967295 7\n"
        "\n"
        "at 13 dump\n");
    ASSERT_TRUE(s) << s.error();
    const auto& e = s->events;
    ASSERT_EQ(e.size(), 15u);
    EXPECT_EQ(e[0].kind, Kind::Tap);
    EXPECT_EQ(e[0].pos, eng::Vec2(320, 100));
    EXPECT_EQ(e[1].kind, Kind::Down);
    EXPECT_EQ(e[1].pos, eng::Vec2(10.5f, 20));
    EXPECT_EQ(e[2].kind, Kind::Move);
    EXPECT_EQ(e[3].kind, Kind::Up);
    EXPECT_EQ(e[4].kind, Kind::KeyBack);
    EXPECT_EQ(e[5].kind, Kind::Background);
    EXPECT_EQ(e[6].kind, Kind::Foreground);
    EXPECT_EQ(e[7].kind, Kind::Host);
    EXPECT_EQ(e[7].name, "canShowRewardAd");
    EXPECT_EQ(e[7].value, false);
    EXPECT_EQ(e[8].value, "U#S") << "a # inside a JSON text is not a comment";
    EXPECT_EQ(e[9].callback, (CallbackCall{"finishMovieAd", {}}));
    // The unquoted text runs over the blank to the end of the line, so Sky Hop is one argument
    // after the integer 2.
    EXPECT_EQ(e[10].callback, (CallbackCall{"processRemoteConfig", {2, std::string("Sky Hop")}}));
    EXPECT_EQ(e[11].seconds, 120);
    EXPECT_EQ(e[12].seconds, -5);
    // 4294967295 is the largest unsigned 32-bit value; one more is refused further down.
    EXPECT_EQ(e[13].draws, (std::vector<std::uint32_t>{1, 4294967295u, 7}));
    EXPECT_EQ(e[14].kind, Kind::Dump);
    EXPECT_EQ(e[14].frame, 13);
    EXPECT_EQ(e[14].line, 17);
}

TEST(Script, OrdersByFrameKeepingTheWrittenOrderWithinAFrame) {
    const auto s = parseScript("at 5 dump\nat 2 key back\nat 5 tap 1 1\nat 2 background\n");
    ASSERT_TRUE(s) << s.error();
    std::vector<std::pair<int, Kind>> order;
    for (const auto& e : s->events) order.emplace_back(e.frame, e.kind);
    // Frame 2 moves ahead of frame 5, while KeyBack stays before Background and Dump before Tap.
    // An unstable sort could swap events within a frame and so change what a session does.
    EXPECT_EQ(order,
              (std::vector<std::pair<int, Kind>>{
                  {2, Kind::KeyBack}, {2, Kind::Background}, {5, Kind::Dump}, {5, Kind::Tap}}));
}

TEST(Script, LastFrameCountsATapsRelease) {
    // -1 tells an empty script from one whose last event is in frame 0.
    EXPECT_EQ(parseScript("")->lastFrame(), -1);
    EXPECT_EQ(parseScript("at 9 dump\nat 3 tap 1 1\n")->lastFrame(), 9);
    // A tap takes two frames: pressed in 9, released in 10. The tap at 3 in the line above ends at
    // 4, so there the dump at 9 stays the last.
    EXPECT_EQ(parseScript("at 9 tap 1 1\n")->lastFrame(), 10);
}

TEST(Script, BadLinesStopWithTheLineNumberAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* expected;  // the error starts with this
    };
    const Case cases[] = {
        {"tap 1 2\n", "line 1: expected \"at FRAME EVENT\""},
        {"\n\nat x tap 1 2\n", "line 3: \"x\" is not a frame number"},
        {"at -1 dump\n", "line 1: \"-1\" is not a frame number"},
        {"at +1 dump\n", "line 1: \"+1\" is not a frame number"},
        {"at 1\n", "line 1: \"at FRAME\" needs an event"},
        // A tap there would release, and the session end, past the int range.
        {"at 2147483646 tap 1 1\n", "line 1: frame 2147483646 is past the last one"},
        {"at 1 jmup\n", "line 1: unknown event \"jmup\""},
        {"at 1 tap 1\n", "line 1: tap needs X Y"},
        {"at 1 tap 1 2 3\n", "line 1: tap needs X Y"},
        {"at 1 move a b\n", "line 1: move needs X Y"},
        {"at 1 key home\n", "line 1: key needs a key name"},
        {"at 1 dump now\n", "line 1: dump takes no arguments"},
        {"at 1 background please\n", "line 1: background takes no arguments"},
        {"at 1 host canShowRewardAd\n", "line 1: host needs NAME VALUE"},
        {"at 1 host getUserCountry US\n", "line 1: host getUserCountry: the value is not JSON"},
        {"at 1 host getUserCountry \"U\xc0S\"\n",
         "line 1: host getUserCountry: the value is not UTF-8 (byte 0xC0 at offset 2)"},
        {"at 1 host canShowRewardAd 3\n", "line 1: host: canShowRewardAd answers true or false"},
        {"at 1 host showFooterAd true\n", "line 1: host: showFooterAd returns nothing"},
        {"at 1 host noSuchMethod true\n", "line 1: host: \"noSuchMethod\" is not a host method"},
        {"at 1 callback\n", "line 1: callback needs a name"},
        {"at 1 callback launchRocket\n", "line 1: unknown callback \"launchRocket\""},
        {"at 1 callback processRemoteConfig one x\n",
         "line 1: processRemoteConfig needs an integer"},
        {"at 1 callback processRemoteConfig 1\n", "line 1: processRemoteConfig needs a text"},
        {"at 1 callback setNoMoreLogin maybe\n", "line 1: setNoMoreLogin needs true or false"},
        {"at 1 callback finishMovieAd now\n", "line 1: finishMovieAd takes 0 argument(s)"},
        // Unquoted, a text with '#' or a control character has to be quoted.
        {"at 1 callback processRemoteConfig 1 \xff\x05\n",
         "line 1: processRemoteConfig: argument 2 holds a '#' or a control character"},
        {"at 1 callback processRemoteConfig 1 a\"b#\xde\n",
         "line 1: processRemoteConfig: argument 2 holds a '#' or a control character"},
        {"at 1 clock 120\n", "line 1: clock needs a signed number of seconds"},
        {"at 1 clock +soon\n", "line 1: clock needs a signed number"},
        {"at 1 rng\n", "line 1: rng needs at least one value"},
        {"at 1 rng 4294967296\n", "line 1: rng: \"4294967296\" is not a 32-bit"},
        {"at 1 rng -1\n", "line 1: rng: \"-1\" is not a 32-bit"},
        {"at 0 dump\n# fine\nat 2 dump\nat 3 explode\n", "line 4: unknown event \"explode\""},
    };
    for (const Case& c : cases) {
        const auto s = parseScript(c.text);
        ASSERT_FALSE(s) << c.text;
        // rfind from position 0 can match only at the start, so this is a starts-with test, and
        // expected may stop short of the full message.
        EXPECT_EQ(s.error().rfind(c.expected, 0), 0u) << "for " << c.text << "got: " << s.error();
    }
}

TEST(Script, FormattedEventsReadBackAsTheSameEvents) {
    // Holds values that are easily lost in writing: floats such as 99.999 and 7e-05, a null
    // answer, an empty text and one with blanks at its ends. Written without quotes, the empty
    // text would be refused as missing.
    const auto original = parseScript(
        "at 0 tap 320.25 99.999\n"
        "at 1 down 0.1 1136\n"
        "at 1 move -3 7e-05\n"
        "at 2 up 1 2\n"
        "at 3 key back\n"
        "at 4 background\n"
        "at 5 foreground\n"
        "at 6 host getFooterAdHeight 150.5\n"
        "at 6 host getUserTimeZone null\n"
        "at 6 host isAlreadyInstalled {\"com.example.app\": true}\n"
        "at 7 callback processRemoteConfig 1 com.example.next\n"
        "at 7 callback processRemoteConfig 2 \"\"\n"
        "at 7 callback processRemoteConfig 2 \"  spaced # name \"\n"
        "at 7 callback setNoMoreLogin true\n"
        "at 8 clock +86400\n"
        "at 8 clock -1\n"
        "at 9 rng 0 42\n"
        "at 10 dump\n");
    ASSERT_TRUE(original) << original.error();
    std::string text;
    for (const auto& e : original->events) text += formatEvent(e) + "\n";
    const auto again = parseScript(text);
    ASSERT_TRUE(again) << again.error() << "\n" << text;
    ASSERT_EQ(again->events.size(), original->events.size());
    for (std::size_t i = 0; i < original->events.size(); ++i) {
        const ScriptEvent& a = original->events[i];
        const ScriptEvent& b = again->events[i];
        // Compared field by field, so a new field of ScriptEvent goes unchecked until it gets its
        // own line here. Positions have to match exactly, not nearly.
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.frame, b.frame) << i;
        EXPECT_EQ(a.pos, b.pos) << i;
        EXPECT_EQ(a.name, b.name) << i;
        EXPECT_EQ(a.value, b.value) << i;
        EXPECT_EQ(a.callback, b.callback) << i;
        EXPECT_EQ(a.seconds, b.seconds) << i;
        EXPECT_EQ(a.draws, b.draws) << i;
    }
}

TEST(Script, CallbackTextsOfAnyBytesReadBackExactly) {
    // What a recording meets: remote values and callback texts of any bytes.
    const std::string texts[] = {
        "Sky\xffHop",                    // a stray byte
        "a#\xfe",                        // one that must be quoted anyway
        "\xff\x05",                      // a control character too
        " \xc3",                         // a cut-off sequence after a leading blank
        "\xed\xa0\x80",                  // a surrogate written as UTF-8
        "\xc0\xaf/\xf4\x90\x80\x80",     // overlong, and past U+10FFFF
        "\"\xe9\"",                      // quotes around a Latin-1 byte
        "\\x41 and \\u0041",             // an escape's look-alike, as plain text
        "ok \xc3\xa9 \xf0\x9f\x98\x80",  // well-formed, stays as it is
    };
    for (const std::string& text : texts) {
        const CallbackCall call{"processRemoteConfig", {2, text}};
        ScriptEvent e;
        e.kind = Kind::Callback;
        e.frame = 3;
        e.callback = call;
        std::string line;
        ASSERT_NO_THROW(line = formatEvent(e)) << text;
        // The comment added behind the text checks that the end of the text is still found,
        // whether it was written quoted or bare, and that neither the blanks nor the # leak into
        // the argument.
        const auto again = parseScript(line + "   # a comment after it\n");
        ASSERT_TRUE(again) << again.error() << "\n" << line;
        ASSERT_EQ(again->events.size(), 1u);
        EXPECT_EQ(again->events[0].callback, call) << line;
    }
    // Well-formed texts are written as before.
    EXPECT_EQ(formatCallback({"processRemoteConfig", {2, std::string("Sky Hop")}}),
              "processRemoteConfig 2 Sky Hop");
    // A tab is a control character, so the text is quoted and the tab gets JSON's own \t escape;
    // the stray byte in the next check has no such escape and is written as \xff.
    EXPECT_EQ(formatCallback({"processRemoteConfig", {2, std::string("a\tb")}}),
              "processRemoteConfig 2 \"a\\tb\"");
    EXPECT_EQ(formatCallback({"processRemoteConfig", {2, std::string("Sky\xffHop")}}),
              "processRemoteConfig 2 \"Sky\\xffHop\"");
}

TEST(Script, QuotedTextsAreJsonStringsWithByteEscapes) {
    struct Case {
        const char* quoted;
        // A std::string and not a char pointer, since one case holds a zero byte and needs its
        // length given.
        std::string bytes;  // empty with an error below
        const char* error = "";
    };
    const Case cases[] = {
        {R"("Sky\xffHop")", "Sky\xffHop"},
        {R"("\xFF\x00")", std::string("\xff\0", 2)},
        // JSON's own escapes keep their meaning: \u00ff is the letter, not the byte.
        {R"("\u00ff")", "\xc3\xbf"},
        {R"("\ud83d\ude00 \/ \"")", "\xf0\x9f\x98\x80 / \""},
        {R"("\\xff")", "\\xff"},
        {R"("\xf")", "", "\\x needs two hex digits"},
        {R"("\xzz")", "", "\\x needs two hex digits"},
        {"\"raw \xff\"", "", "not UTF-8; write it as \\xHH"},
        {R"("\ude00")", "", "second half of a surrogate pair"},
        {R"("\ud83dx")", "", "needs the second half"},
        {R"("\q")", "", "\\q is not an escape"},
        {R"("open)", "", "no closing"},
        {R"("a" b)", "", "goes on after"},
    };
    for (const Case& c : cases) {
        // No newline follows, so this also relies on the last line of a script being read without
        // one.
        const auto s = parseScript(std::string("at 1 callback processRemoteConfig 2 ") + c.quoted);
        if (*c.error == '\0') {
            ASSERT_TRUE(s) << c.quoted << ": " << s.error();
            EXPECT_EQ(std::get<std::string>(s->events[0].callback.args[1]), c.bytes) << c.quoted;
        } else {
            ASSERT_FALSE(s) << c.quoted;
            // The message opens with its line number, so the expected part is looked for anywhere
            // in it.
            EXPECT_NE(s.error().find(c.error), std::string::npos) << c.quoted << ": " << s.error();
        }
    }
}

TEST(Script, ClockJumpsStayWithinTheClocksRange) {
    // The limit itself, 2 to the power of 40, is accepted both ways; one second more is not.
    EXPECT_TRUE(parseScript("at 1 clock +1099511627776\nat 2 clock -1099511627776\n"));
    // The last one is the largest signed 64-bit integer: it still reads as a number and is turned
    // down for its range, as the shared message shows.
    for (const char* line : {"at 1 clock +1099511627777\n", "at 1 clock -1099511627777\n",
                             "at 1 clock +9223372036854775807\n"}) {
        const auto s = parseScript(line);
        ASSERT_FALSE(s) << line;
        EXPECT_NE(s.error().find("line 1: clock: a jump of"), std::string::npos) << s.error();
    }
}

TEST(Script, FloatsAreWrittenShortAndExact) {
    EXPECT_EQ(formatFloat(320.f), "320");
    EXPECT_EQ(formatFloat(0.1f), "0.1");
    // A third has no finite decimal form, so the text needs enough digits to round back to the
    // very same float.
    const float awkward = 1.f / 3.f;
    EXPECT_EQ(std::stof(formatFloat(awkward)), awkward);
}

}  // namespace
}  // namespace tarvex::desktop
