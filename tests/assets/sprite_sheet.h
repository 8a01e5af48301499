// Reads a sprite-sheet property list of the form the engine reads: a
// top-level dict with "frames" (name -> frame, offset, rotated,
// sourceColorRect, sourceSize) and "metadata" (format, textureFileName, size).
// A small strict reader of exactly that subset of the plist format: any
// element it does not expect is an error.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "asset_sources.h"

namespace tarvex_assets {

// Reads a sheet in two stages: PlistReader turns the text into a tree of PlistValue nodes, then
// read_sheet looks up the keys it needs and copies them into a Sheet. The reader makes one forward
// pass with a single cursor, p_, which its methods share, so read() is meant to be called once per
// reader. A failure travels up as a null pointer while the first message recorded is kept.
// read_sheet turns that message into Sheet::error, which callers must find empty before using the
// other fields.
struct PlistValue {
    enum Kind { kDict, kString, kInteger, kTrue, kFalse } kind = kString;
    std::string text;
    // A vector rather than a map, so a key written twice stays as two entries and a caller can
    // notice the repeat by counting.
    std::vector<std::pair<std::string, std::shared_ptr<PlistValue>>> dict;  // in file order

    // Returns the first match, or null when the key is absent or this value is not a dict. The
    // tree still owns the result, so the root must outlive it.
    const PlistValue* get(const std::string& key) const {
        for (const auto& [k, v] : dict)
            if (k == key) return v.get();
        return nullptr;
    }
};

class PlistReader {
public:
    explicit PlistReader(std::string text) : s_(std::move(text)) {}

    // the root dict, or null with error() set
    std::shared_ptr<PlistValue> read() {
        skip_prolog();
        if (!expect("<plist version=\"1.0\">")) return nullptr;
        auto root = value();
        // When value() has already failed, its more exact message stays, because fail() does not
        // overwrite an earlier one.
        if (!root || root->kind != PlistValue::kDict) return fail("root is not a dict");
        if (!expect("</plist>")) return nullptr;
        ws();
        if (p_ != s_.size()) return fail("text after </plist>");
        return root;
    }
    const std::string& error() const { return err_; }

private:
    // Keeps only the first reason, since later ones are usually consequences of it. Returning null
    // lets a caller write "return fail(...)".
    std::shared_ptr<PlistValue> fail(const std::string& why) {
        if (err_.empty()) err_ = why + " at byte " + std::to_string(p_);
        return nullptr;
    }
    void ws() {
        while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
    }
    // Moves the cursor past white space even when the tag does not match, but never past the tag.
    // Callers can therefore add the tag's length to p_ straight after a match.
    bool peek(const char* t) {
        ws();
        return s_.compare(p_, std::strlen(t), t) == 0;
    }
    bool expect(const char* t) {
        if (!peek(t)) {
            fail(std::string("expected ") + t);
            return false;
        }
        p_ += std::strlen(t);
        return true;
    }
    void skip_prolog() {
        ws();
        if (peek("<?xml")) p_ = s_.find("?>", p_) + 2;
        if (peek("<!DOCTYPE")) {
            size_t e = s_.find('>', p_);
            std::string doctype = s_.substr(p_, e - p_);
            if (doctype.find('[') != std::string::npos) {  // no internal subset, no entities
                fail("DOCTYPE with an internal subset");
                // Moving to the end makes the expect() that follows in read() fail too, so parsing
                // stops there and the DOCTYPE message is the one reported.
                p_ = s_.size();
                return;
            }
            p_ = e + 1;
        }
    }
    // Hands back the raw text and leaves the cursor after the closing tag. Nothing decodes
    // entities or nested tags, so text with '<' or '&' is refused: "a&amp;b" gives false.
    bool text_until(const char* close, std::string& out) {
        size_t e = s_.find(close, p_);
        if (e == std::string::npos) return false;
        out = s_.substr(p_, e - p_);
        p_ = e + std::strlen(close);
        return out.find('<') == std::string::npos && out.find('&') == std::string::npos;
    }
    // Recursive: a dict reads each child through this same method. The numbers added to p_ are the
    // tag lengths, such as 6 for "<dict>" and 7 for "</dict>".
    std::shared_ptr<PlistValue> value() {
        auto v = std::make_shared<PlistValue>();
        if (peek("<dict>")) {
            p_ += 6;
            v->kind = PlistValue::kDict;
            while (!peek("</dict>")) {
                std::string key;
                if (!expect("<key>") || !text_until("</key>", key)) return fail("bad key");
                auto child = value();
                // The child has already recorded why it failed, so null is just passed on.
                if (!child) return nullptr;
                v->dict.emplace_back(key, child);
            }
            p_ += 7;
        } else if (peek("<string>")) {
            // kind is left alone here because a new value starts as kString.
            p_ += 8;
            if (!text_until("</string>", v->text)) return fail("bad string");
        } else if (peek("<integer>")) {
            p_ += 9;
            v->kind = PlistValue::kInteger;
            if (!text_until("</integer>", v->text)) return fail("bad integer");
        } else if (peek("<true/>")) {
            p_ += 7;
            v->kind = PlistValue::kTrue;
        } else if (peek("<false/>")) {
            p_ += 8;
            v->kind = PlistValue::kFalse;
        } else {
            return fail("unexpected element");
        }
        return v;
    }

    std::string s_;
    size_t p_ = 0;
    std::string err_;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Frame {
    std::string name;
    Rect frame, source_color;
    int off_x = 0, off_y = 0, src_w = 0, src_h = 0;
    // Starts true, so a frame that was never filled in does not pass for an upright one.
    bool rotated = true;
};

struct Sheet {
    std::string error;  // empty when read
    std::vector<Frame> frames;
    int format = 0;
    std::string texture;
    int w = 0, h = 0;
};

// "{{2,4},{30,40}}" gives x 2, y 4, w 30, h 40. With fewer than four numbers the result is false
// and r may be partly filled.
inline bool parse_rect(const std::string& s, Rect& r) {
    return std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4;
}

inline Sheet read_sheet(const std::filesystem::path& path) {
    Sheet sh;
    PlistReader reader(read_file(path));
    auto root = reader.read();
    if (!root) {
        sh.error = path.filename().string() + ": " + reader.error();
        return sh;
    }
    // Both pointers look into the tree held by root, which therefore stays alive to the end of the
    // function.
    const PlistValue* frames = root->get("frames");
    const PlistValue* meta = root->get("metadata");
    if (!frames || frames->kind != PlistValue::kDict || !meta || meta->kind != PlistValue::kDict) {
        sh.error = "no frames or metadata dict";
        return sh;
    }
    for (const auto& [name, f] : frames->dict) {
        Frame fr;
        fr.name = name;
        const PlistValue* v;
        // v is reused from lookup to lookup, and "rotated" must stay the last one because its
        // value is read after the condition. A frame that is not a dict has no entries, so it
        // fails at the first lookup.
        if (!(v = f->get("frame")) || !parse_rect(v->text, fr.frame) ||
            !(v = f->get("sourceColorRect")) || !parse_rect(v->text, fr.source_color) ||
            !(v = f->get("offset")) ||
            std::sscanf(v->text.c_str(), "{%d,%d}", &fr.off_x, &fr.off_y) != 2 ||
            !(v = f->get("sourceSize")) ||
            std::sscanf(v->text.c_str(), "{%d,%d}", &fr.src_w, &fr.src_h) != 2 ||
            !(v = f->get("rotated"))) {
            sh.error = "frame " + name + " lacks a key or has a malformed value";
            return sh;
        }
        fr.rotated = v->kind == PlistValue::kTrue;
        sh.frames.push_back(fr);
    }
    const PlistValue *fmt = meta->get("format"), *tex = meta->get("textureFileName"),
                     *size = meta->get("size");
    // The size is scanned into sh.w and sh.h inside this condition, so a successful check has
    // already stored them.
    if (!fmt || fmt->kind != PlistValue::kInteger || !tex || !size ||
        std::sscanf(size->text.c_str(), "{%d,%d}", &sh.w, &sh.h) != 2) {
        sh.error = "bad metadata";
        return sh;
    }
    sh.format = std::stoi(fmt->text);
    sh.texture = tex->text;
    return sh;
}

}  // namespace tarvex_assets
