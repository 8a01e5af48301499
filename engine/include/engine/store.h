#pragma once
// The persistent key-value store: booleans, 32-bit integers and strings by
// key, on SQLite. Reads are served from memory; a write outside a Batch goes
// to disk before it returns (durable on its own; flush() exists for callers
// that ask for it and has nothing left to do). Values that only make sense
// together are written inside one Batch. Safe to call from any thread.
//
// A missing file starts empty. A file that is not a usable store is moved
// aside (renamed with a ".corrupt-<n>" suffix, with its -wal/-shm files),
// a fresh store is created, and one line is logged; if even that fails, the
// store keeps working in memory only. A file found damaged by a write is
// moved aside the same way and a fresh one receives every value in memory.
// Reading a key stored with another kind returns the default.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace eng {

class Store {
public:
    using Value = std::variant<bool, std::int32_t, std::string>;

    // Writes that belong together. While a Batch lives, its thread's writes
    // are seen at once by every read and reach the file in one transaction
    // when the outermost Batch ends: all of them or none. Other threads'
    // writes and batches wait until then, so a read-modify-write inside a
    // batch cannot interleave with another thread's. Nested batches join the
    // outermost one. A commit that fails leaves the values in memory and the
    // store memory-only, as a failed single write does.
    class Batch {
    public:
        Batch();  // on the current engine's store
        explicit Batch(Store& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Store& store_;
    };

    // The current engine's store.
    static Store& get();

    // Opens (or creates) the store file; "" or ":memory:" keeps it in memory.
    // Returns false when a file was named but writes cannot reach it (the
    // store then works in memory only, holding whatever could be read).
    bool open(const std::string& path);
    void close();
    const std::string& path() const { return path_; }
    // True when the last open, or a write since, found the file unusable and
    // moved it aside.
    bool recoveredFromCorruption() const { return recovered_; }
    // True when writes cannot reach disk (read-only or failed file).
    bool isMemoryOnly() const;

    bool getBoolForKey(const std::string& key, bool def) const;
    std::int32_t getIntegerForKey(const std::string& key, std::int32_t def) const;
    std::string getStringForKey(const std::string& key, const std::string& def) const;
    void setBoolForKey(const std::string& key, bool v);
    void setIntegerForKey(const std::string& key, std::int32_t v);
    void setStringForKey(const std::string& key, const std::string& v);
    void flush() {}

    // Called after every transaction that reached the file, with the count
    // of such commits since the store was made (kill tests stop the process
    // there). Runs on the writing thread, which may read but not write.
    void setCommitObserver(std::function<void(std::uint64_t)> observer);

    // Every stored key and value (dumps, tests).
    std::map<std::string, Value> entries() const;
    std::optional<Value> find(const std::string& key) const;

    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

private:
    void write(const std::string& key, Value v);
    // Writes the keys' cached values in one transaction; mutex_ held.
    bool commit(const std::set<std::string>& keys);
    void replaceDamagedFile(const std::string& reason);
    // Held by a batch for its whole life and by every write, so that another
    // thread's write can neither join nor split a batch. Taken before mutex_.
    std::recursive_mutex writer_;
    int batchDepth_ = 0;             // writer_ held
    std::set<std::string> pending_;  // keys written in the open batch
    std::function<void(std::uint64_t)> commitObserver_;
    std::uint64_t commits_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Value> cache_;
    std::string path_;
    void* db_ = nullptr;      // sqlite3*
    void* insert_ = nullptr;  // sqlite3_stmt*
    bool recovered_ = false;
};

}  // namespace eng
