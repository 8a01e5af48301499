// A store that cannot be written at launch (a full disk, its write-ahead log's
// path blocked, a folder without write permission) keeps every value it read
// and plays on in memory, said in one log line; a batch whose commit fails on
// a full disk stays whole in memory and leaves the file as it was.
//
// A full disk is made two ways, each where the machine allows it: a small
// tmpfs filled up by a filler file (needs the right to mount), and a file-size
// limit (RLIMIT_FSIZE) that a forked child sets on itself (any process may).
// Both run their checks in a forked child: the limit would stop the test
// runner's own files, and a child's report cannot be lost to a fixture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"
#include "harness/temp_dir.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

// What a child found wrong, one line per check; empty when all held.
class Report {
public:
    void check(bool ok, const std::string& what) {
        if (!ok) text_ += what + "\n";
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Runs `body` in a forked child and returns its report.
std::string inChild(const std::function<void(Report&)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(fds[0]);
        eng::setLogToStderr(false);
        eng::clearLogLines();
        Report report;
        body(report);
        const std::string& text = report.text();
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "the child ended abnormally (status " + std::to_string(status) + ")\n";
    return text;
}

// Lines the store logged since the last clear.
std::vector<std::string> storeLines() {
    std::vector<std::string> lines;
    for (const std::string& line : eng::recentLogLines())
        if (line.rfind("store:", 0) == 0) lines.push_back(line);
    return lines;
}

void checkOneLineNaming(Report& r, const std::string& path) {
    const auto lines = storeLines();
    r.check(lines.size() == 1, "logged " + std::to_string(lines.size()) + " store lines, not 1");
    if (!lines.empty())
        r.check(lines[0].find(path) != std::string::npos, "the line does not name the file");
}

// A folder whose files stop growing when asked to.
class FullDisk {
public:
    virtual ~FullDisk() = default;
    virtual std::string folder() const = 0;
    virtual void fill() = 0;  // in the child
    virtual void free() = 0;  // in the child
};

class FullTmpfs : public FullDisk {
public:
    // Null, with the reason, when this process may not mount.
    static std::unique_ptr<FullDisk> make(std::string& whyNot) {
        auto disk = std::unique_ptr<FullTmpfs>(new FullTmpfs);
        if (mount("tmpfs", disk->dir_.path().c_str(), "tmpfs", 0, "size=1m") != 0) {
            whyNot = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return nullptr;
        }
        disk->mounted_ = true;
        return disk;
    }
    ~FullTmpfs() override {
        if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
    }
    std::string folder() const override { return dir_.path(); }
    void fill() override {
        const int fd = open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::vector<char> block(64 * 1024, 'x');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) close(fd);
    }
    void free() override { unlink(filler().c_str()); }

private:
    FullTmpfs() = default;
    std::string filler() const { return dir_.file("filler"); }
    TempDir dir_;
    bool mounted_ = false;
};

class FileSizeLimit : public FullDisk {
public:
    std::string folder() const override { return dir_.path(); }
    void fill() override {
        // A write past the limit fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        setSoftLimit(1);
    }
    void free() override { setSoftLimit(RLIM_INFINITY); }

private:
    static void setSoftLimit(rlim_t bytes) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = std::min(bytes, limit.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    TempDir dir_;
};

enum class Way { Tmpfs, FileSizeLimit };

class StoreOnAFullDisk : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        std::string whyNot;
        if (GetParam() == Way::Tmpfs) {
            disk_ = FullTmpfs::make(whyNot);
        } else {
            disk_ = std::make_unique<FileSizeLimit>();
        }
        if (!disk_) GTEST_SKIP() << whyNot << "; the file-size limit variant still runs";
    }
    std::string dbPath() const { return disk_->folder() + "/save.db"; }
    std::unique_ptr<FullDisk> disk_;
};

// A returning player on a full disk is still a returning player: consent,
// coins and records as saved, changes kept for the session.
TEST_P(StoreOnAFullDisk, LaunchKeepsWhatWasRead) {
    const std::string path = dbPath();
    const std::string report = inChild([&](Report& r) {
        {
            eng::Store s;
            r.check(s.open(path), "the first open failed");
            s.setBoolForKey("has_consent", false);
            s.setIntegerForKey("coin", 1234);
            s.setStringForKey("version", "1.0.0");
        }
        disk_->fill();
        eng::clearLogLines();
        {
            eng::Store s;
            r.check(!s.open(path), "open on a full disk said the file is writable");
            r.check(s.isMemoryOnly(), "not memory-only");
            r.check(!s.recoveredFromCorruption(), "a full disk was taken for corruption");
            r.check(!s.getBoolForKey("has_consent", true), "has_consent was lost");
            r.check(s.getIntegerForKey("coin", 0) == 1234, "coin was lost");
            r.check(s.getStringForKey("version", "-") == "1.0.0", "version was lost");
            s.setIntegerForKey("coin", 1300);
            r.check(s.getIntegerForKey("coin", 0) == 1300, "a change is not kept in memory");
        }
        checkOneLineNaming(r, path);
        disk_->free();
        eng::Store after;
        r.check(after.open(path), "the open after freeing space failed");
        r.check(after.getIntegerForKey("coin", 0) == 1234, "the file changed");
        r.check(!fs::exists(path + ".corrupt-1"), "the file was moved aside");
    });
    EXPECT_EQ(report, "");
}

// The purchase's group: the file keeps the old rank and purse together, the
// session plays on with the new ones.
TEST_P(StoreOnAFullDisk, FailedBatchStaysWholeInMemoryAndOffTheFile) {
    const std::string path = dbPath();
    const std::string report = inChild([&](Report& r) {
        {
            eng::Store s;
            r.check(s.open(path), "the first open failed");
            s.setIntegerForKey("rank_0", 1);
            s.setIntegerForKey("coin", 500);
            disk_->fill();
            eng::clearLogLines();
            {
                eng::Store::Batch batch(s);
                s.setIntegerForKey("rank_0", 2);
                s.setIntegerForKey("coin", 400);
                s.setStringForKey("bought", "rank 2");
            }
            r.check(s.isMemoryOnly(), "not memory-only after the failed commit");
            r.check(s.getIntegerForKey("rank_0", 0) == 2, "the batch's rank is not in memory");
            r.check(s.getIntegerForKey("coin", 0) == 400, "the batch's purse is not in memory");
            r.check(s.getStringForKey("bought", "") == "rank 2", "the batch's note is lost");
            s.setIntegerForKey("coin", 390);
            r.check(s.getIntegerForKey("coin", 0) == 390, "a later write is not kept");
            checkOneLineNaming(r, path);
        }
        disk_->free();
        eng::Store after;
        r.check(after.open(path), "the open after freeing space failed");
        r.check(after.getIntegerForKey("rank_0", 0) == 1, "the rank reached the file");
        r.check(after.getIntegerForKey("coin", 0) == 500, "the purse reached the file");
        r.check(!after.find("bought"), "the note reached the file");
    });
    EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(Ways, StoreOnAFullDisk, ::testing::Values(Way::Tmpfs, Way::FileSizeLimit),
                         [](const ::testing::TestParamInfo<Way>& way) {
                             return way.param == Way::Tmpfs ? "Tmpfs" : "FileSizeLimit";
                         });

class UnwritableStoreTest : public ::testing::Test {
protected:
    UnwritableStoreTest() {
        eng::setLogToStderr(false);
        eng::clearLogLines();
    }
    ~UnwritableStoreTest() override { eng::setLogToStderr(true); }
    std::string dbPath() const { return dir_.file("save.db"); }
    void saveCoins(int coins) {
        eng::Store s;
        ASSERT_TRUE(s.open(dbPath()));
        s.setIntegerForKey("coin", coins);
        s.setBoolForKey("pass_gdpr_notice", true);
    }
    TempDir dir_;
};

// The write-ahead log, or its index, cannot be made: a folder of that name.
TEST_F(UnwritableStoreTest, BlockedLogPathKeepsWhatWasRead) {
    saveCoins(321);
    const std::string path = dbPath();
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::create_directory(path + suffix);
        eng::clearLogLines();
        {
            eng::Store s;
            EXPECT_FALSE(s.open(path)) << suffix;
            EXPECT_TRUE(s.isMemoryOnly()) << suffix;
            EXPECT_FALSE(s.recoveredFromCorruption()) << suffix;
            EXPECT_EQ(s.getIntegerForKey("coin", 0), 321) << suffix;
            EXPECT_TRUE(s.getBoolForKey("pass_gdpr_notice", false)) << suffix;
            s.setIntegerForKey("coin", 400);
            EXPECT_EQ(s.getIntegerForKey("coin", 0), 400) << suffix;
        }
        const auto lines = storeLines();
        ASSERT_EQ(lines.size(), 1u) << suffix;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        fs::remove(path + suffix);
        eng::Store after;
        ASSERT_TRUE(after.open(path)) << suffix;
        EXPECT_EQ(after.getIntegerForKey("coin", 0), 321) << suffix;
        EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << suffix;
    }
}

// A folder the player may not write to holds no log file: the file itself
// is writable, yet nothing can be saved. Run as an unprivileged user, since
// root ignores file modes.
TEST_F(UnwritableStoreTest, FolderWithoutWritePermissionKeepsWhatWasRead) {
    saveCoins(55);
    const std::string path = dbPath();
    const auto rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                    fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
    fs::permissions(path, rw);
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const std::string report = inChild([&](Report& r) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            r.check(false, "cannot drop root");
            return;
        }
        {
            eng::Store s;
            r.check(!s.open(path), "open said the file is writable");
            r.check(s.isMemoryOnly(), "not memory-only");
            r.check(s.getIntegerForKey("coin", 0) == 55, "coin was lost");
            r.check(s.getBoolForKey("pass_gdpr_notice", false), "the privacy notice was lost");
        }
        checkOneLineNaming(r, path);
    });
    fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(report, "");
    eng::Store after;
    ASSERT_TRUE(after.open(path));
    EXPECT_EQ(after.getIntegerForKey("coin", 0), 55);
}

}  // namespace
}  // namespace tvx::test
