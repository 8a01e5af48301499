/*
 * Tests the key-value store that keeps a game's saved values in an SQLite file. The tests write
 * through one Store and check through another on the same path, so that they see what reached the
 * disk and not what the first still holds in memory. Inner blocks end a store's life, and so close
 * its file, before the file is reopened, read or damaged. Besides plain values, the tests cover
 * batches, several threads, files that are damaged or of a foreign shape, and paths that cannot be
 * written.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log.h"
#include "harness/temp_dir.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory and an empty log, because many tests count the lines that an
// open or a write produces. No store is opened here, since several tests must prepare the file
// first.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        eng::setLogToStderr(false);
        eng::clearLogLines();
    }
    ~StoreTest() override { eng::setLogToStderr(true); }
    std::string dbPath() const { return dir_.file("save.db"); }
    TempDir dir_;
};

TEST_F(StoreTest, ValuesSurviveCloseAndReopen) {
    {
        eng::Store s;
        ASSERT_TRUE(s.open(dbPath()));
        EXPECT_FALSE(s.isMemoryOnly());
        s.setBoolForKey("sound_on", true);
        s.setBoolForKey("played", false);
        s.setIntegerForKey("coins", 1234567);
        // Both ends of the 32-bit range, where a wrong width or a lost sign would show.
        s.setIntegerForKey("lowest", INT32_MIN);
        s.setIntegerForKey("highest", INT32_MAX);
        s.setStringForKey("name", "Ｔａｒｖｅｘ 日本語 'quoted' \"x\"");
        s.setStringForKey("empty", "");
        // The length is given because a string built from the literal alone would stop at the nul.
        s.setStringForKey("with nul", std::string("a\0b", 3));
        s.setIntegerForKey("kind changes", 5);
        // The second write replaces both the kind and the value under the key; it does not add a
        // second entry.
        s.setStringForKey("kind changes", "now text");
    }
    eng::Store s;
    ASSERT_TRUE(s.open(dbPath()));
    EXPECT_FALSE(s.recoveredFromCorruption());
    EXPECT_TRUE(s.getBoolForKey("sound_on", false));
    // The default passed to each of these reads differs from the stored value, so a lost key
    // cannot pass as a correct read.
    EXPECT_FALSE(s.getBoolForKey("played", true));
    EXPECT_EQ(s.getIntegerForKey("coins", 0), 1234567);
    EXPECT_EQ(s.getIntegerForKey("lowest", 0), INT32_MIN);
    EXPECT_EQ(s.getIntegerForKey("highest", 0), INT32_MAX);
    EXPECT_EQ(s.getStringForKey("name", ""), "Ｔａｒｖｅｘ 日本語 'quoted' \"x\"");
    // An empty string that was stored is a value, not a missing key, so the default is not used.
    EXPECT_EQ(s.getStringForKey("empty", "default"), "");
    EXPECT_EQ(s.getStringForKey("with nul", ""), std::string("a\0b", 3));
    EXPECT_EQ(s.getStringForKey("kind changes", ""), "now text");
    // Ten writes to nine different keys.
    EXPECT_EQ(s.entries().size(), 9u);
    EXPECT_TRUE(eng::recentLogLines().empty());
}

TEST_F(StoreTest, EachWriteIsOnDiskBeforeItReturns) {
    eng::Store writer;
    ASSERT_TRUE(writer.open(dbPath()));
    writer.setIntegerForKey("coins", 10);
    // A second connection sees the write while the first is still open: it
    // was committed on its own, not at close or flush.
    eng::Store reader;
    ASSERT_TRUE(reader.open(dbPath()));
    EXPECT_EQ(reader.getIntegerForKey("coins", 0), 10);
    writer.setIntegerForKey("coins", 11);
    // A newly opened store is used here, so the check does not depend on whether `reader` notices
    // changes made after its own open.
    eng::Store later;
    ASSERT_TRUE(later.open(dbPath()));
    EXPECT_EQ(later.getIntegerForKey("coins", 0), 11);
}

TEST_F(StoreTest, ReadingAnotherKindGivesTheDefault) {
    eng::Store s;
    ASSERT_TRUE(s.open(""));
    s.setBoolForKey("b", true);
    s.setIntegerForKey("i", 7);
    s.setStringForKey("s", "1");
    // Kinds are not converted: the bool true read as an integer gives the default -1, not 1, and
    // the integer 7 read as a string gives "d", not "7".
    EXPECT_EQ(s.getIntegerForKey("b", -1), -1);
    EXPECT_EQ(s.getStringForKey("b", "d"), "d");
    EXPECT_FALSE(s.getBoolForKey("i", false));
    EXPECT_EQ(s.getStringForKey("i", "d"), "d");
    EXPECT_TRUE(s.getBoolForKey("s", true));
    EXPECT_EQ(s.getIntegerForKey("s", -1), -1);
    EXPECT_EQ(s.getIntegerForKey("never written", 42), 42);
    EXPECT_FALSE(s.find("never written"));
    // Asserted first because the next line dereferences the result, which is empty for an unknown
    // key.
    ASSERT_TRUE(s.find("i"));
    EXPECT_EQ(std::get<std::int32_t>(*s.find("i")), 7);
}

TEST_F(StoreTest, MemoryStoreWritesNoFile) {
    for (const char* path : {"", ":memory:"}) {
        eng::Store s;
        EXPECT_TRUE(s.open(path));
        EXPECT_TRUE(s.isMemoryOnly());
        s.setIntegerForKey("x", 1);
        EXPECT_EQ(s.getIntegerForKey("x", 0), 1);
    }
    // The name is a relative path, so this looks in the working directory for a file made by
    // taking ":memory:" literally.
    EXPECT_FALSE(fs::exists(":memory:"));
    EXPECT_TRUE(eng::recentLogLines().empty());
}

// The underscore keeps keys apart: thread 1 with index 11 gives "t1_11" and thread 11 with index 1
// gives "t11_1", where both would otherwise be "t111".
std::string threadKey(int thread, int index) {
    std::string key = "t";
    key += std::to_string(thread);
    key += '_';
    key += std::to_string(index);
    return key;
}

TEST_F(StoreTest, BatchReachesTheFileWholeWhenItEnds) {
    eng::Store s;
    ASSERT_TRUE(s.open(dbPath()));
    std::vector<std::uint64_t> commits;
    // The observer is given a running commit number, so the list records both how many commits
    // happened and in what order.
    s.setCommitObserver([&commits](std::uint64_t n) { commits.push_back(n); });
    // Opens a separate store on the same file on every call, so it sees only what has been
    // committed. The entries are returned by value and stay usable after that store is gone.
    auto onDisk = [this] {
        eng::Store reader;
        EXPECT_TRUE(reader.open(dbPath()));
        return reader.entries();
    };
    {
        eng::Store::Batch outer(s);
        s.setIntegerForKey("rank", 2);
        {
            eng::Store::Batch inner(s);
            s.setIntegerForKey("coin", 40);
            s.setStringForKey("note", "paid");
        }
        // The inner batch joined the outer one: nothing has reached the file,
        // while this store already reads every value.
        EXPECT_TRUE(onDisk().empty());
        EXPECT_EQ(s.getIntegerForKey("coin", 0), 40);
        EXPECT_EQ(s.getIntegerForKey("rank", 0), 2);
        // Overwrites a value the inner batch had set, so the file must end up with 30; 40 is never
        // visible to another connection.
        s.setIntegerForKey("coin", 30);
    }
    const auto saved = onDisk();
    EXPECT_EQ(saved.size(), 3u);
    EXPECT_EQ(std::get<std::int32_t>(saved.at("coin")), 30);
    EXPECT_EQ(std::get<std::int32_t>(saved.at("rank")), 2);
    // Four writes in two nested batches make a single commit, made when the outer batch ends.
    EXPECT_EQ(commits, std::vector<std::uint64_t>{1});
    s.setIntegerForKey("coin", 31);  // outside a batch: a commit of its own
    { eng::Store::Batch empty(s); }  // nothing written: no commit
    EXPECT_EQ(commits, (std::vector<std::uint64_t>{1, 2}));
}

// Every thread adds to one counter inside a batch: if another thread's write
// could land between a batch's read and its write, increments would be lost.
TEST_F(StoreTest, ReadModifyWriteInsideABatchIsNotInterleaved) {
    constexpr int kThreads = 6, kRounds = 400;
    // The same check runs on a memory store and on a file, since both must keep batches apart.
    for (const bool onFile : {false, true}) {
        eng::Store s;
        ASSERT_TRUE(s.open(onFile ? dbPath() : ""));
        // The file run does 20 rounds per thread instead of 400, because every batch there ends in
        // a commit to disk.
        const int rounds = onFile ? kRounds / 20 : kRounds;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // `t` and `rounds` are captured by value: `t` changes while earlier threads are
            // already running.
            threads.emplace_back([&s, t, rounds] {
                for (int i = 0; i < rounds; ++i) {
                    eng::Store::Batch batch(s);
                    const std::int32_t before = s.getIntegerForKey("counter", 0);
                    // Giving up the processor between the read and the write on every second round
                    // invites another thread in at the point where an increment could be lost.
                    if (i % 2) std::this_thread::yield();
                    s.setIntegerForKey("counter", before + 1);
                    s.setIntegerForKey(threadKey(t, 0), i + 1);
                }
            });
        }
        for (auto& th : threads) th.join();
        // The count is exact: 6 × 400 = 2400 in memory and 6 × 20 = 120 on file. One lost
        // increment would leave it short.
        EXPECT_EQ(s.getIntegerForKey("counter", 0), kThreads * rounds) << "file: " << onFile;
    }
    eng::Store reopened;
    ASSERT_TRUE(reopened.open(dbPath()));
    EXPECT_EQ(reopened.getIntegerForKey("counter", 0), kThreads * (kRounds / 20));
}

TEST_F(StoreTest, ConcurrentWritersAndReadersLoseNothing) {
    constexpr int kThreads = 8, kWrites = 50;
    {
        eng::Store s;
        ASSERT_TRUE(s.open(dbPath()));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&s, t] {
                for (int i = 0; i < kWrites; ++i) {
                    const std::string key = threadKey(t, i);
                    // The value encodes its writer: thread 3 at index 7 stores 3007. As indexes
                    // stay below 1000, no two threads store the same number.
                    s.setIntegerForKey(key, t * 1000 + i);
                    s.setStringForKey("shared", key);
                    // Reads interleave with other threads' writes.
                    EXPECT_EQ(s.getIntegerForKey(key, -1), t * 1000 + i);
                    // The result is ignored, because any thread may have written last. The call is
                    // there to read a key that all threads are writing.
                    s.getStringForKey("shared", "");
                }
            });
        }
        for (auto& th : threads) th.join();
        // 8 threads with 50 keys each, plus "shared", make 401 entries.
        EXPECT_EQ(s.entries().size(), std::size_t(kThreads * kWrites + 1));
    }
    eng::Store s;
    ASSERT_TRUE(s.open(dbPath()));
    EXPECT_EQ(s.entries().size(), std::size_t(kThreads * kWrites + 1));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kWrites; i += 7)
            EXPECT_EQ(s.getIntegerForKey(threadKey(t, i), -1), t * 1000 + i);
    // Which thread wrote last is left open, so only the first letter, common to all the keys, can
    // be checked.
    EXPECT_EQ(s.getStringForKey("shared", "").substr(0, 1), "t");
}

// A valid store, then damaged on disk.
std::string makeStoreBytes(const std::string& path) {
    {
        eng::Store s;
        EXPECT_TRUE(s.open(path));
        // Enough rows for several pages, so a cut loses table pages.
        for (int i = 0; i < 400; ++i)
            s.setStringForKey("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
    }
    // Read only after the block has closed the store. SQLite folds its write-ahead log into the
    // main file when the last connection closes; before that, rows could be missing from these
    // bytes.
    std::string bytes = readFile(path);
    fs::remove(path);
    return bytes;
}

TEST_F(StoreTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    const std::string valid = makeStoreBytes(dir_.file("template.db"));
    // Ensures that the truncated case keeps at least 4096 bytes. That is well past SQLite's
    // 100-byte header, so the file still looks like a database and is refused for its lost pages.
    ASSERT_GT(valid.size(), 8192u);
    // The damaged header keeps the 16 bytes that identify an SQLite file and fills the rest of
    // 4096 bytes with 0xff. It therefore passes a check of the signature alone, which the first
    // two cases do not. The nul is added as a counted string, since it would be lost from a
    // literal.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string(5000, 'x')},
        {"text file", "coins=10\nsound=1\n"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"damaged header", "SQLite format 3" + std::string(1, '\0') + std::string(4080, '\xff')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::clearLogLines();
        // Emptied for every case, so that the number given to the set-aside file starts again at
        // 1.
        fs::remove_all(dir_.file("case"));
        const std::string path = dir_.write("case/save.db", c.bytes);
        // A leftover log must move away with its database. If it stayed, it would sit under the
        // name that the fresh database uses for its own log.
        dir_.write("case/save.db-wal", std::string("stale wal"));
        {
            eng::Store s;
            EXPECT_TRUE(s.open(path));
            EXPECT_TRUE(s.recoveredFromCorruption());
            EXPECT_FALSE(s.isMemoryOnly());
            EXPECT_TRUE(s.entries().empty());
            s.setIntegerForKey("coins", 3);
        }
        // The old file is kept, byte for byte, with its WAL beside it.
        EXPECT_EQ(readFile(path + ".corrupt-1"), c.bytes);
        EXPECT_EQ(readFile(path + ".corrupt-1-wal"), "stale wal");
        const auto lines = eng::recentLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos);
        EXPECT_NE(lines[0].find(".corrupt-1"), std::string::npos);
        // The fresh store is a real one.
        eng::Store again;
        EXPECT_TRUE(again.open(path));
        EXPECT_FALSE(again.recoveredFromCorruption());
        EXPECT_EQ(again.getIntegerForKey("coins", 0), 3);
    }
}

TEST_F(StoreTest, SecondCorruptionDoesNotOverwriteTheFirst) {
    const std::string path = dir_.write("save.db", std::string(3000, 'a'));
    { eng::Store().open(path); }
    // Replaces the fresh store left by the first open with different garbage. The two contents,
    // 'a' and 'b', show afterwards which file went to which number.
    dir_.write("save.db", std::string(3000, 'b'));
    { eng::Store().open(path); }
    EXPECT_EQ(readFile(path + ".corrupt-1"), std::string(3000, 'a'));
    EXPECT_EQ(readFile(path + ".corrupt-2"), std::string(3000, 'b'));
}

// A "kv" or a file the store did not make could refuse its writes, change
// them, or turn texts into numbers or UTF-16 on the way in: the file is set
// aside like a corrupt one instead of being trusted.
TEST_F(StoreTest, FileOfAnotherShapeIsMovedAside) {
    // The table as the store expects it. The trigger, index and UTF-16 cases start from it and
    // change one thing, so that one thing must be the cause of the refusal.
    constexpr const char* kOurs =
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    const struct {
        const char* name;
        std::string sql;
    } cases[] = {
        {"extra not-null column",
         "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, "
         "extra NOT NULL);"},
        {"no primary key", "CREATE TABLE kv(key TEXT, kind INTEGER, value);"},
        {"integer affinity",
         "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER);"},
        {"a view", "CREATE TABLE t(key, kind, value); CREATE VIEW kv AS SELECT * FROM t;"},
        {"trigger", std::string(kOurs) +
                        "CREATE TRIGGER no BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); "
                        "END;"},
        {"unique index", std::string(kOurs) + "CREATE UNIQUE INDEX one ON kv(value);"},
        {"UTF-16 file", "PRAGMA encoding = 'UTF-16le';" + std::string(kOurs)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_.file("case"));
        fs::create_directories(dir_.file("case"));
        const std::string path = dir_.file("case/save.db");
        // Built with SQLite directly, since a Store would create its own table.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Taken after the connection is closed and before a Store touches the file, so it is the
        // exact content that must be found again under the new name.
        const std::string before = readFile(path);
        eng::clearLogLines();
        {
            eng::Store s;
            EXPECT_TRUE(s.open(path));
            EXPECT_TRUE(s.recoveredFromCorruption());
            // Text that looks like a number: a value column with integer affinity would turn "12"
            // into the integer 12.
            s.setStringForKey("coins", "12");
        }
        EXPECT_EQ(readFile(path + ".corrupt-1"), before);
        EXPECT_EQ(eng::recentLogLines().size(), 1u);
        eng::Store again;
        EXPECT_TRUE(again.open(path));
        EXPECT_FALSE(again.recoveredFromCorruption());
        EXPECT_EQ(again.getStringForKey("coins", ""), "12");
    }
}

// The damage lies where the integrity check does not look: the key index's
// page emptied and marked as a table page (the check walks each tree's pages
// but neither compares an index with its table nor the kinds of their pages).
// The file opens and reads cleanly; the first write reaches the index and
// fails as corrupt.
TEST_F(StoreTest, FileFoundDamagedByAWriteIsReplacedWithEverythingInMemory) {
    constexpr std::size_t kPageSizeOffset = 16;
    // Page 1 holds the schema and page 2 the table; page 3 is the index SQLite creates by itself
    // for a text primary key. A change in the table layout could move it, which the check of the
    // page's type byte below would catch.
    constexpr int kKeyIndexPage = 3;
    constexpr char kIndexLeaf = 0x0a, kTableLeaf = 0x0d;
    const std::string path = dbPath();
    {
        eng::Store s;
        ASSERT_TRUE(s.open(path));
        s.setIntegerForKey("coin", 1200);
        s.setStringForKey("version", "1.0.0");
    }
    std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), kPageSizeOffset + 1);
    // The size is stored high byte first, so 0x10 0x00 gives 16 * 256 + 0 = 4096. The casts to an
    // unsigned byte keep values above 127 from turning negative.
    const std::size_t pageSize = (std::size_t(std::uint8_t(bytes[kPageSizeOffset])) << 8) |
                                 std::uint8_t(bytes[kPageSizeOffset + 1]);
    // SQLite counts pages from 1, so with 4096-byte pages the third starts at 8192.
    const std::size_t indexPage = pageSize * (kKeyIndexPage - 1);
    ASSERT_GT(bytes.size(), indexPage);
    ASSERT_EQ(bytes[indexPage], kIndexLeaf);
    // An empty leaf: no cells, no free blocks, content area at the page end.
    const char emptyLeaf[8] = {kTableLeaf, 0, 0, 0, 0, char(pageSize >> 8), char(pageSize), 0};
    // Only the eight header bytes change. The old cells stay behind as bytes that no header refers
    // to, and the file keeps its length.
    bytes.replace(indexPage, sizeof emptyLeaf, emptyLeaf, sizeof emptyLeaf);
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before the store opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    eng::clearLogLines();
    {
        eng::Store s;
        ASSERT_TRUE(s.open(path));
        ASSERT_FALSE(s.recoveredFromCorruption());
        // Taking element 0 is valid in the message, because it is evaluated only when the list is
        // not empty.
        ASSERT_TRUE(eng::recentLogLines().empty()) << eng::recentLogLines()[0];
        EXPECT_EQ(s.getIntegerForKey("coin", 0), 1200);
        // The insert has to add its key to the emptied index and fails there. The store then sets
        // the file aside and writes a new one from the values in memory, this one included, so the
        // caller loses nothing and the store stays on disk.
        s.setIntegerForKey("highscore", 345);
        EXPECT_FALSE(s.isMemoryOnly());
        EXPECT_TRUE(s.recoveredFromCorruption());
        // Goes to the replacement file, as the 1300 read back after reopening confirms.
        s.setIntegerForKey("coin", 1300);
    }
    // Kept for a look, as the open left it (its WAL already folded in).
    EXPECT_GE(fs::file_size(path + ".corrupt-1"), bytes.size());
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(".corrupt-1"), std::string::npos) << lines[0];
    eng::clearLogLines();
    eng::Store again;
    ASSERT_TRUE(again.open(path));
    EXPECT_FALSE(again.recoveredFromCorruption());
    EXPECT_TRUE(eng::recentLogLines().empty());
    EXPECT_EQ(again.getIntegerForKey("coin", 0), 1300);
    EXPECT_EQ(again.getIntegerForKey("highscore", 0), 345);
    EXPECT_EQ(again.getStringForKey("version", ""), "1.0.0");
    // "coin", "version" and "highscore": two values from before the damage and the one whose write
    // uncovered it.
    EXPECT_EQ(again.entries().size(), 3u);
}

// SQLite takes a file of no bytes as a new database, so this is a normal first start: nothing is
// moved aside and nothing is logged.
TEST_F(StoreTest, ZeroByteFileIsAnEmptyStore) {
    const std::string path = dir_.write("save.db", std::string());
    eng::Store s;
    EXPECT_TRUE(s.open(path));
    EXPECT_FALSE(s.recoveredFromCorruption());
    s.setBoolForKey("ok", true);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    EXPECT_TRUE(eng::recentLogLines().empty());
    eng::Store again;
    again.open(path);
    EXPECT_TRUE(again.getBoolForKey("ok", false));
}

TEST_F(StoreTest, UnopenablePathKeepsWorkingInMemory) {
    // A plain file stands where the path needs a folder, so the database can be neither opened nor
    // created. Unlike file modes, this holds for root too.
    dir_.write("not_a_folder", std::string("file"));
    const std::string path = dir_.file("not_a_folder/save.db");
    eng::Store s;
    EXPECT_FALSE(s.open(path));
    EXPECT_TRUE(s.isMemoryOnly());
    // Not being able to open a file is kept apart from finding it damaged; nothing was set aside
    // here.
    EXPECT_FALSE(s.recoveredFromCorruption());
    s.setIntegerForKey("coins", 5);
    EXPECT_EQ(s.getIntegerForKey("coins", 0), 5);
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos);
}

// A read-only file: saved values are readable, changes stay in memory, the
// file is untouched. Runs in a child process so that root can drop to an
// unprivileged user (root ignores file modes).
TEST_F(StoreTest, ReadOnlyFileIsReadButNeverWritten) {
    const std::string path = dbPath();
    {
        eng::Store s;
        ASSERT_TRUE(s.open(path));
        s.setIntegerForKey("coins", 77);
    }
    const std::string before = readFile(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses its write permission too, so that no log can be created beside the database
    // and the file cannot be renamed.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because a process that has given up root may no longer
        // change it. Exit code 100 means this step failed; the checks below add up to at most 63,
        // so the two cannot be confused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        eng::setLogToStderr(false);
        eng::clearLogLines();
        // Each check has its own bit, since a test failure recorded in the child would never reach
        // the parent. An exit status of 5, for example, means that the open reported success (1)
        // and the saved value was not read (4).
        int failures = 0;
        {
            eng::Store s;
            if (s.open(path)) failures |= 1;
            if (!s.isMemoryOnly()) failures |= 2;
            if (s.getIntegerForKey("coins", 0) != 77) failures |= 4;
            s.setIntegerForKey("coins", 78);
            if (s.getIntegerForKey("coins", 0) != 78) failures |= 8;
            if (s.recoveredFromCorruption()) failures |= 16;
        }
        if (eng::recentLogLines().size() != 1) failures |= 32;
        // _exit ends the child without running destructors or exit handlers, so the temporary
        // directory and the test runner's state are left to the parent.
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write permission is restored before the checks that follow, so that the directory can be
    // removed even if one of them ends the test.
    fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits (see the child's checks)";
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

// A header whose write version is above 2 declares a format SQLite reads but
// will not write: every write would fail after a clean open. Found at open,
// it is a read-only store, said once, instead of losing the first write.
TEST_F(StoreTest, FileOfANewerWriteFormatIsReadOnly) {
    constexpr std::size_t kWriteVersionByte = 18;
    const std::string path = dbPath();
    {
        eng::Store s;
        ASSERT_TRUE(s.open(path));
        s.setIntegerForKey("coins", 77);
    }
    std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), kWriteVersionByte);
    // 3 is the lowest value above the limit. The read version is a separate byte and is left
    // alone, so SQLite still agrees to read the file.
    bytes[kWriteVersionByte] = 3;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    eng::clearLogLines();
    {
        eng::Store s;
        // The open reports failure because changes cannot be saved, yet the saved values are
        // loaded and later changes are kept in memory.
        EXPECT_FALSE(s.open(path));
        EXPECT_TRUE(s.isMemoryOnly());
        EXPECT_FALSE(s.recoveredFromCorruption());
        EXPECT_EQ(s.getIntegerForKey("coins", 0), 77);
        s.setIntegerForKey("coins", 78);
        EXPECT_EQ(s.getIntegerForKey("coins", 0), 78);
    }
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("read-only"), std::string::npos) << lines[0];
    // Neither the open nor the write of 78 may have touched the file.
    EXPECT_EQ(readFile(path), bytes);
}

}  // namespace
}  // namespace tvx::test
