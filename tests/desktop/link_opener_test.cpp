/*
 * Pins down how a link leaves the program: which links are accepted, that an accepted one reaches
 * the launcher as a single argument, and that programs are started without a shell. LinkOpener
 * takes its launcher as a callback, so the cases can record or refuse a launch without starting a
 * browser. The spawn functions are run with real commands instead, and mailtoLink's output is held
 * to the same filter as other links.
 */
#include "desktop/link_opener.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

TEST(LinkOpener, OnlyWebAndMailLinksAreOpenable) {
    // The scheme matches in either letter case but must be the very first thing in the text, so a
    // leading space or dash fails. A scheme with nothing after it is refused too.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/app/", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:support@example.com?subject=x", true},
        {"https://", false},
        {"mailto:", false},
        {"", false},
        {" https://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"com.velmorak.tarvex", false},
        {"market://details?id=x", false},
        {"-https://example.com", false},
        {"httpsx://example.com", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(isOpenableLink(url), ok) << url;
}

TEST(LinkOpener, HandsTheOpenerTheLinkAsOneArgument) {
    // Refused links must return false before the launcher is called, so after three open() calls
    // this holds one entry.
    std::vector<std::vector<std::string>> launched;
    LinkOpener opener([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    const std::string nasty = "https://example.com/?q=a b;rm -rf ~ $(id) `id` | cat & \"'\n";
    EXPECT_TRUE(opener.open(nasty));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_FALSE(opener.open("javascript:alert(1)"));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", nasty}));
}

TEST(LinkOpener, ReportsAnOpenerThatCannotStart) {
    LinkOpener opener([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(opener.open("https://example.com"));
}

TEST(LinkOpener, ProgramsRunWithoutAShell) {
    test::TempDir dir;
    // touch gets a relative name, so the process itself has to move into the temporary folder. The
    // working directory is process-wide and is put back before the checks.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // Through a shell this would make "a", "b" and "c" instead of one file.
    const std::string odd = "a;touch b $(touch c) `touch d`|touch e";
    const int status = spawnAndWait({"touch", odd});
    std::filesystem::current_path(previous);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file(odd)));
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    }
    // -1 means the program did not start at all; false does start, and its own exit status 1 comes
    // back.
    EXPECT_EQ(spawnAndWait({"tarvex-no-such-program"}), -1);
    EXPECT_FALSE(spawnDetached({"tarvex-no-such-program"}));
    EXPECT_EQ(spawnAndWait({"false"}), 1);
}

TEST(LinkOpener, MailLinksAreEncoded) {
    // Encoding goes byte by byte: the one character 日 is three bytes in UTF-8 and becomes
    // %E6%97%A5.
    EXPECT_EQ(
        mailtoLink("support@example.com", "Hi there & more", "a\nb=c?日"),
        "mailto:support@example.com?subject=Hi%20there%20%26%20more&body=a%0Ab%3Dc%3F%E6%97%A5");
    EXPECT_EQ(mailtoLink("a+b@example.com", "", ""), "mailto:a+b@example.com?subject=&body=");
    EXPECT_TRUE(isOpenableLink(mailtoLink("x@example.com", "s", "b")));
}

}  // namespace
}  // namespace tarvex::desktop
