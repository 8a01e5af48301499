/*
 * Checks that readInputFile returns a file's bytes unchanged, or an error that names the kind of
 * input, the path and the reason. The inputs are made on the spot: small and sparse files in a
 * temporary folder, device nodes, an anonymous pipe and a named one. Regular files are tried on
 * both sides of the default limit, while the pipe test passes a limit of 100 so that a few bytes
 * reach it.
 */
#include "desktop/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

// A file of `bytes` zeros that takes no room on the disk.
std::string sparseFile(const test::TempDir& dir, const std::string& name, std::size_t bytes) {
    const std::string path = dir.file(name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    // Growing the empty file leaves a hole that reads back as zeros, so its size is exact to the
    // byte.
    EXPECT_EQ(::ftruncate(fd, off_t(bytes)), 0);
    ::close(fd);
    return path;
}

TEST(InputFile, RefusesFoldersDevicesAndFilesBeyondTheLimit) {
    test::TempDir dir;
    struct Case {
        std::string path;
        const char* error;  // empty: read
    };
    // /dev/zero never ends and /dev/null reads as empty, so their shared message has to come from
    // the kind of file, not from what a read returns.
    const Case cases[] = {
        {dir.write("s.script", "at 1 dump\n"), ""},
        {sparseFile(dir, "limit", kMaxInputFileBytes), ""},
        {sparseFile(dir, "over", kMaxInputFileBytes + 1), "it is larger than 16 MiB"},
        {dir.path(), "it is a folder, not a file"},
        {"/dev/zero", "it is a device or a socket, not a file"},
        {"/dev/null", "it is a device or a socket, not a file"},
        {dir.file("missing"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        const auto r = readInputFile(c.path, "script");
        if (*c.error == '\0') {
            ASSERT_TRUE(r) << c.path << ": " << r.error();
        } else {
            ASSERT_FALSE(r) << c.path;
            EXPECT_EQ(r.error(), "cannot read script " + c.path + ": " + c.error);
        }
    }
    // The loop only asked whether these reads succeed; here the text is compared whole and the
    // file at the limit by its size.
    EXPECT_EQ(readInputFile(dir.file("s.script"), "script").value(), "at 1 dump\n");
    EXPECT_EQ(readInputFile(dir.file("limit"), "script").value().size(), kMaxInputFileBytes);
}

TEST(InputFile, APipeIsReadUpToTheLimit) {
    // As `--script <(...)` hands it over: /dev/fd/N of a pipe.
    for (const std::size_t written : {std::size_t(100), std::size_t(101)}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string bytes(written, 'x');
        // So few bytes fit in the pipe's buffer, so this write returns with nobody reading yet.
        // Closing the write end next lets the reader meet the end of the data instead of waiting
        // for more.
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(ends[1]);
        const std::string path = "/dev/fd/" + std::to_string(ends[0]);
        const auto r = readInputFile(path, "script", 100);
        ::close(ends[0]);
        if (written <= 100) {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(r.value(), bytes);
        } else {
            ASSERT_FALSE(r);
            // A limit of 100 is spelled out in bytes, where the default one reads as 16 MiB.
            EXPECT_EQ(r.error(), "cannot read script " + path + ": it is larger than 100 bytes");
        }
    }
}

TEST(InputFile, ANamedPipeWithoutAWriterReadsAsEmptyAtOnce) {
    test::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A blocking open of a FIFO waits for a writer, so a reader that used one would hang here
    // rather than fail.
    const auto r = readInputFile(fifo, "script");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value(), "");
}

}  // namespace
}  // namespace tarvex::desktop
