#include "engine/store.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace eng {
namespace {

// Stored in the kind column; values of other kinds are skipped when loading.
enum Kind : int { kBool = 0, kInt = 1, kString = 2 };

sqlite3* asDb(void* p) {
    return static_cast<sqlite3*>(p);
}
sqlite3_stmt* asStmt(void* p) {
    return static_cast<sqlite3_stmt*>(p);
}

bool isMemoryPath(const std::string& path) {
    return path.empty() || path == ":memory:";
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Why an open failed: a corrupt file is moved aside, anything else (no
// permission, no such folder, I/O) leaves the file alone.
enum class OpenResult { Ok, Corrupt, Unavailable };

struct Opened {
    OpenResult result = OpenResult::Ok;
    std::string reason;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    bool readOnly = false;
};

OpenResult classify(int code) {
    int primary = code & 0xff;
    return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? OpenResult::Corrupt
                                                                   : OpenResult::Unavailable;
}

// Records why SQLite failed; false, for the checks to return.
bool failed(Opened& out, int rc) {
    out.result = classify(rc);
    out.reason = sqlite3_errstr(rc);
    return false;
}

// Records why the file is not a usable store; false, for the checks to return.
bool unusable(Opened& out, std::string reason) {
    out.result = OpenResult::Corrupt;
    out.reason = std::move(reason);
    return false;
}

// The first column of a one-row statement's row ("" when it gives none).
bool firstText(sqlite3* db, const char* sql, std::string& value, Opened& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    value.clear();
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (text) value = text;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_ROW || rc == SQLITE_DONE || failed(out, rc);
}

bool exec(sqlite3* db, const char* sql, Opened& out) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return true;
    out.result = classify(rc);
    out.reason = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return false;
}

bool loadRows(sqlite3* db, std::map<std::string, Store::Value>& cache, Opened& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(st)) != SQLITE_ROW) break;
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!key) continue;
        int kind = sqlite3_column_int(st, 1);
        int type = sqlite3_column_type(st, 2);
        if (kind == kBool && type == SQLITE_INTEGER) {
            cache[key] = sqlite3_column_int64(st, 2) != 0;
        } else if (kind == kInt && type == SQLITE_INTEGER) {
            cache[key] = std::int32_t(sqlite3_column_int64(st, 2));
        } else if (kind == kString && type == SQLITE_TEXT) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            cache[key] = std::string(text, std::size_t(sqlite3_column_bytes(st, 2)));
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || failed(out, rc);
}

bool checkIntegrity(sqlite3* db, Opened& out) {
    std::string verdict;
    if (!firstText(db, "PRAGMA quick_check", verdict, out)) return false;
    return verdict == "ok" || unusable(out, "integrity check: " + verdict);
}

void closeOpened(Opened& o) {
    sqlite3_finalize(o.insert);
    sqlite3_close_v2(o.db);
    o.insert = nullptr;
    o.db = nullptr;
}

// The store's table; SQLite keeps "CREATE TABLE " and this text as its schema.
constexpr const char* kTable = "kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// Finds the store's table. A "kv" of another shape, or with triggers or
// indexes of its own, could refuse writes, rewrite them or change their type
// (column affinity): such a file is unusable, like a corrupt one.
bool hasStoreTable(sqlite3* db, bool& found, Opened& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'kv' COLLATE NOCASE", -1,
        &st, nullptr);
    std::string foreign;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(st)) != SQLITE_ROW) break;
        auto text = [st](int column) {
            auto t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            return std::string(t ? t : "");
        };
        const std::string type = text(0), name = text(1);
        if (type == "table" && text(2) == std::string("CREATE TABLE ") + kTable) {
            found = true;
        } else if (type != "index" || name != "sqlite_autoindex_kv_1") {
            foreign = type + " " + name;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return failed(out, rc);
    return foreign.empty() || unusable(out, "not the store's schema: " + foreign);
}

// SQLite turns texts into a UTF-16 file's encoding, which cannot carry bytes
// that are not UTF-8: the store keeps texts byte for byte only in UTF-8.
bool hasStoreEncoding(sqlite3* db, Opened& out) {
    std::string encoding;
    if (!firstText(db, "PRAGMA encoding", encoding, out)) return false;
    return encoding == "UTF-8" || unusable(out, "not the store's encoding: " + encoding);
}

// A header may declare a file format that SQLite reads but will not write
// (a write version above 2): such a file opens and reads like any other and
// refuses the first write. Rewriting the user version with its own value is
// a real write, so that shows now. False only on an error other than that.
bool checkWritable(sqlite3* db, Opened& out) {
    sqlite3_stmt* st = nullptr;
    int version = 0;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const std::string sql = "PRAGMA user_version = " + std::to_string(version);
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_READONLY) {
        out.readOnly = true;
        return true;
    }
    return rc == SQLITE_OK || failed(out, rc);
}

// "file:" URI of a path, for the immutable read of a read-only store.
std::string fileUri(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7F) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += char(c);
        }
    }
    return uri + "?immutable=1";
}

// Reads an existing file through a read-only connection first, so that a
// file found unusable is moved aside exactly as it was: no checkpoint, no
// WAL reset, no schema written into it.
Opened probe(const std::string& path, std::map<std::string, Store::Value>& cache) {
    Opened out;
    for (int attempt = 0; attempt < 2; ++attempt) {
        out = Opened();
        cache.clear();
        // A folder we cannot write to cannot hold the WAL index; an
        // immutable read needs none.
        const std::string name = attempt == 0 ? path : fileUri(path);
        const int flags =
            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (attempt == 0 ? 0 : SQLITE_OPEN_URI);
        int rc = sqlite3_open_v2(name.c_str(), &out.db, flags, nullptr);
        bool found = false;
        if (rc != SQLITE_OK) {
            out.result = classify(rc);
            out.reason = out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(rc);
        } else {
            sqlite3_extended_result_codes(out.db, 1);
            sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            if (hasStoreTable(out.db, found, out) && hasStoreEncoding(out.db, out) &&
                checkIntegrity(out.db, out) && found)
                loadRows(out.db, cache, out);
        }
        closeOpened(out);
        if (out.result != OpenResult::Unavailable) break;
    }
    return out;
}

Opened tryOpen(const std::string& path, std::map<std::string, Store::Value>& cache) {
    std::error_code ec;
    const bool hasData = fileExists(path) && std::filesystem::file_size(path, ec) > 0 && !ec;
    cache.clear();
    Opened out;
    if (hasData) {
        out = probe(path, cache);
        if (out.result != OpenResult::Ok) return out;
    }
    // The store's mutex serialises every use, so SQLite's own can go.
    int rc =
        sqlite3_open_v2(path.c_str(), &out.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        out.result = classify(rc);
        out.reason = out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(rc);
        return out;
    }
    sqlite3_extended_result_codes(out.db, 1);
    // Read-only: what the probe read stays readable; nothing is written.
    out.readOnly = sqlite3_db_readonly(out.db, "main") == 1;
    if (out.readOnly) return out;
    // WAL + FULL: each autocommit write is synced before it returns.
    if (!exec(out.db, "PRAGMA journal_mode=WAL", out) ||
        !exec(out.db, "PRAGMA synchronous=FULL", out) ||
        !exec(out.db, (std::string("CREATE TABLE IF NOT EXISTS ") + kTable).c_str(), out) ||
        !checkWritable(out.db, out) || out.readOnly) {
        return out;
    }
    rc = sqlite3_prepare_v3(out.db,
                            "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = "
                            "excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &out.insert, nullptr);
    if (rc != SQLITE_OK) {
        out.result = classify(rc);
        out.reason = sqlite3_errmsg(out.db);
    }
    return out;
}

// Moves the file and its WAL companions to "<path>.corrupt-<n>[-wal|-shm]"
// with the first n not taken, so earlier casualties are never overwritten.
bool moveAside(const std::string& path, std::string& movedTo) {
    for (int n = 1; n < 1000; ++n) {
        std::string base = path + ".corrupt-" + std::to_string(n);
        if (fileExists(base) || fileExists(base + "-wal") || fileExists(base + "-shm")) continue;
        if (std::rename(path.c_str(), base.c_str()) != 0) return false;
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string from = path + suffix;
            if (fileExists(from)) std::rename(from.c_str(), (base + suffix).c_str());
        }
        movedTo = base;
        return true;
    }
    return false;
}

}  // namespace

Store::Store() = default;

Store::~Store() {
    close();
}

bool Store::open(const std::string& path) {
    std::lock_guard writer(writer_);
    std::lock_guard lock(mutex_);
    pending_.clear();
    if (db_) {
        sqlite3_finalize(asStmt(insert_));
        sqlite3_close_v2(asDb(db_));
        db_ = insert_ = nullptr;
    }
    cache_.clear();
    path_ = path;
    recovered_ = false;
    if (isMemoryPath(path)) return true;

    Opened o = tryOpen(path, cache_);
    if (o.result == OpenResult::Corrupt) {
        closeOpened(o);
        std::string movedTo;
        if (!moveAside(path, movedTo)) {
            cache_.clear();
            logLine("store: " + path + " is unusable (" + o.reason +
                    ") and cannot be moved aside; keeping values in memory only");
            return false;
        }
        recovered_ = true;
        std::string reason = o.reason;
        o = tryOpen(path, cache_);
        if (o.result == OpenResult::Ok && !o.readOnly) {
            logLine("store: " + path + " was unusable (" + reason + "); moved aside to " + movedTo +
                    " and started empty");
        } else {
            closeOpened(o);
            cache_.clear();
            logLine("store: " + path + " was unusable (" + reason + "); moved aside to " + movedTo +
                    " but a fresh store cannot be created; keeping values in memory "
                    "only");
            return false;
        }
    } else if (o.result == OpenResult::Unavailable) {
        closeOpened(o);
        // A full disk or a blocked log file is no reason to treat a returning
        // player as new: whatever the read gave stays, as for a read-only file.
        if (cache_.empty()) {
            logLine("store: cannot open " + path + " (" + o.reason +
                    "); keeping values in memory only");
        } else {
            logLine("store: cannot write " + path + " (" + o.reason + "); keeping the " +
                    std::to_string(cache_.size()) + " values read from it in memory only");
        }
        return false;
    } else if (o.readOnly) {
        closeOpened(o);
        logLine("store: " + path + " is read-only; changes are kept in memory only");
        return false;
    }
    db_ = o.db;
    insert_ = o.insert;
    return true;
}

void Store::close() {
    std::lock_guard writer(writer_);
    std::lock_guard lock(mutex_);
    pending_.clear();
    sqlite3_finalize(asStmt(insert_));
    sqlite3_close_v2(asDb(db_));
    db_ = insert_ = nullptr;
    cache_.clear();
}

bool Store::isMemoryOnly() const {
    std::lock_guard lock(mutex_);
    return db_ == nullptr;
}

std::optional<Store::Value> Store::find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, Store::Value> Store::entries() const {
    std::lock_guard lock(mutex_);
    return cache_;
}

bool Store::getBoolForKey(const std::string& key, bool def) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    const bool* v = std::get_if<bool>(&it->second);
    return v ? *v : def;
}

std::int32_t Store::getIntegerForKey(const std::string& key, std::int32_t def) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    const std::int32_t* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : def;
}

std::string Store::getStringForKey(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void Store::setBoolForKey(const std::string& key, bool v) {
    write(key, v);
}
void Store::setIntegerForKey(const std::string& key, std::int32_t v) {
    write(key, v);
}
void Store::setStringForKey(const std::string& key, const std::string& v) {
    write(key, v);
}

namespace {

int insertRow(sqlite3_stmt* st, const std::string& key, const Store::Value& v) {
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (const bool* b = std::get_if<bool>(&v)) {
        sqlite3_bind_int(st, 2, kBool);
        sqlite3_bind_int(st, 3, *b ? 1 : 0);
    } else if (const std::int32_t* i = std::get_if<std::int32_t>(&v)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int(st, 3, *i);
    } else {
        const std::string& text = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, text.data(), int(text.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

// Every value in one transaction: one sync, and all or nothing.
bool insertAll(Opened& o, const std::map<std::string, Store::Value>& values) {
    if (sqlite3_exec(o.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (const auto& [key, value] : values) {
        if (insertRow(o.insert, key, value) != SQLITE_DONE) {
            sqlite3_exec(o.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return sqlite3_exec(o.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

Store::Batch::Batch() : Batch(Store::get()) {}

Store::Batch::Batch(Store& store) : store_(store) {
    store_.writer_.lock();
    ++store_.batchDepth_;
}

Store::Batch::~Batch() {
    if (--store_.batchDepth_ == 0 && !store_.pending_.empty()) {
        std::set<std::string> keys;
        keys.swap(store_.pending_);
        bool committed;
        {
            std::lock_guard lock(store_.mutex_);
            committed = store_.commit(keys);
        }
        if (committed && store_.commitObserver_) store_.commitObserver_(store_.commits_);
    }
    store_.writer_.unlock();
}

void Store::setCommitObserver(std::function<void(std::uint64_t)> observer) {
    std::lock_guard writer(writer_);
    commitObserver_ = std::move(observer);
}

void Store::write(const std::string& key, Value v) {
    std::lock_guard writer(writer_);
    bool committed;
    {
        std::lock_guard lock(mutex_);
        cache_[key] = std::move(v);
        if (batchDepth_ > 0) {
            pending_.insert(key);
            return;
        }
        committed = commit({key});
    }
    if (committed && commitObserver_) commitObserver_(commits_);
}

bool Store::commit(const std::set<std::string>& keys) {
    if (!db_) return false;
    sqlite3* db = asDb(db_);
    // One key commits on its own; several need an explicit transaction so
    // that none of them reaches the file without the others.
    const bool grouped = keys.size() > 1;
    int rc = grouped ? sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    for (auto it = keys.begin(); rc == SQLITE_OK && it != keys.end(); ++it) {
        rc = insertRow(asStmt(insert_), *it, cache_.at(*it));
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (grouped && rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        ++commits_;
        return true;
    }
    const std::string reason = sqlite3_errmsg(db);
    if (grouped) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(asStmt(insert_));
    sqlite3_close_v2(db);
    db_ = insert_ = nullptr;
    if (classify(rc) == OpenResult::Corrupt) {
        replaceDamagedFile(reason);
    } else {
        // The disk went away under us: keep playing from memory.
        logLine("store: writing " + path_ + " failed (" + reason +
                "); keeping values in memory only");
    }
    return false;
}

// A file can pass the integrity check on open and still turn out damaged
// when a write reaches a broken page, and it would do so at every launch.
// The cache holds everything the file gave and every write since, so a fresh
// file takes the cache and nothing is lost.
void Store::replaceDamagedFile(const std::string& reason) {
    const std::string what = "store: writing " + path_ + " found it damaged (" + reason + ")";
    std::string movedTo;
    if (!moveAside(path_, movedTo)) {
        logLine(what + " and it cannot be moved aside; keeping values in memory only");
        return;
    }
    recovered_ = true;
    std::map<std::string, Value> none;
    Opened o = tryOpen(path_, none);
    if (o.result != OpenResult::Ok || o.readOnly || !insertAll(o, cache_)) {
        closeOpened(o);
        logLine(what + "; moved aside to " + movedTo +
                " but a fresh store cannot be created; keeping values in memory only");
        return;
    }
    db_ = o.db;
    insert_ = o.insert;
    logLine(what + "; moved aside to " + movedTo + " and saved the " +
            std::to_string(cache_.size()) + " values in memory to a fresh store");
}

}  // namespace eng
