/*
 * Writes and reads JSON and the quoted texts of scripts, with a UTF-8 check beneath both. Quoting
 * and unquoting are a pair: well-formed UTF-8 passes through as it is and stray bytes travel as
 * \xHH, so a text of arbitrary bytes comes back unchanged. JSON input is checked for UTF-8 before
 * the parser sees it, and JSON output replaces what is not UTF-8.
 */
#include "desktop/json_text.h"

#include <cstdio>

namespace tarvex::desktop {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// An index past the end is out of range, which is how a sequence cut off by the end of the text is
// found to be ill-formed.
bool inRange(std::string_view s, std::size_t i, unsigned char low, unsigned char high) {
    if (i >= s.size()) return false;
    const auto b = static_cast<unsigned char>(s[i]);
    return b >= low && b <= high;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `digits` hex digits at text[at], or -1.
long hexNumber(std::string_view text, std::size_t at, std::size_t digits) {
    if (at + digits > text.size()) return -1;
    long v = 0;
    for (std::size_t k = 0; k < digits; ++k) {
        const int d = hexValue(text[at + k]);
        if (d < 0) return -1;
        // For "ff" this goes 15, then 15 * 16 + 15 = 255.
        v = v * 16 + d;
    }
    return v;
}

// The lead byte tells the length and each later byte carries six bits: U+00E9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string jsonText(const nlohmann::json& j, int indent) {
    // With the default handler dump() throws on a text that is not UTF-8; replace writes U+FFFD
    // instead.
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonText(const nlohmann::ordered_json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Returns the length of the sequence that starts at i, 1 to 4 bytes, or 0 when it is ill-formed or
// i is at the end. Callers must treat 0 apart, since adding it to i would loop for ever.
std::size_t utf8SequenceAt(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i]);
    // The well-formed byte sequences of the Unicode standard (its table 3-7).
    if (b < 0x80) return 1;
    // 0xC0 and 0xC1 are left out, as they could only begin an overlong form of an ASCII character.
    if (b >= 0xC2 && b <= 0xDF) return inRange(s, i + 1, 0x80, 0xBF) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be an overlong form of something that fits in
        // two bytes.
        const unsigned char low = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = b == 0xED ? 0x9F : 0xBF;  // no surrogates
        return inRange(s, i + 1, low, high) && inRange(s, i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would encode a value that fits in three bytes.
        const unsigned char low = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = b == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
        return inRange(s, i + 1, low, high) && inRange(s, i + 2, 0x80, 0xBF) &&
                       inRange(s, i + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

std::size_t firstNonUtf8Byte(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceAt(s, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

std::string quoteScriptText(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceAt(s, i);
        const auto b = static_cast<unsigned char>(s[i]);
        // Only one byte is escaped before looking again, so 0xE2 0x82 at the end of the text
        // becomes \xe2\x82.
        if (n == 0) {
            out += "\\x";
            out += kHexDigits[b >> 4];
            out += kHexDigits[b & 15];
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(s.substr(i, n));
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b == '\b') {
            out += "\\b";
        } else if (b == '\f') {
            out += "\\f";
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20) {
            out += "\\u00";
            out += kHexDigits[b >> 4];
            out += kHexDigits[b & 15];
        } else {
            out += char(b);
        }
        i += n;
    }
    return out + "\"";
}

// Takes the whole quoted text, both quotes included, and fails on anything after the closing one.
Parsed<std::string> unquoteScriptText(std::string_view q) {
    using P = Parsed<std::string>;
    if (q.empty() || q.front() != '"') return P::fail("a quoted text starts with \"");
    std::string out;
    std::size_t i = 1;
    for (;;) {
        if (i >= q.size()) return P::fail("the quoted text has no closing \"");
        const auto c = static_cast<unsigned char>(q[i]);
        if (c == '"') {
            if (i + 1 != q.size()) return P::fail("the quoted text goes on after its closing \"");
            return P::ok(std::move(out));
        }
        if (c < 0x20) {
            return P::fail("the quoted text holds a control character; write it as \\n, \\t, ...");
        }
        if (c != '\\') {
            const std::size_t n = utf8SequenceAt(q, i);
            if (n == 0) {
                return P::fail("the quoted text holds a byte that is not UTF-8; write it as \\xHH");
            }
            out.append(q.substr(i, n));
            i += n;
            continue;
        }
        if (i + 1 >= q.size()) return P::fail("the quoted text has no closing \"");
        const char e = q[i + 1];
        i += 2;
        switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                const long byte = hexNumber(q, i, 2);
                if (byte < 0) return P::fail("\\x needs two hex digits, e.g. \\xff");
                out += char(byte);
                i += 2;
                break;
            }
            case 'u': {
                long cp = hexNumber(q, i, 4);
                if (cp < 0) return P::fail("\\u needs four hex digits, e.g. \\u00e9");
                i += 4;
                if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return P::fail("\\u" + std::string(q.substr(i - 4, 4)) +
                                   " is the second half of a surrogate pair without its first");
                }
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    const long low = i + 1 < q.size() && q[i] == '\\' && q[i + 1] == 'u'
                                         ? hexNumber(q, i + 2, 4)
                                         : -1;
                    if (low < 0xDC00 || low > 0xDFFF) {
                        return P::fail("\\u" + std::string(q.substr(i - 4, 4)) +
                                       " needs the second half of its surrogate pair after it");
                    }
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    // Steps over the six characters of the second escape, which has been used
                    // here.
                    i += 6;
                }
                appendUtf8(out, char32_t(cp));
                break;
            }
            default:
                return P::fail(
                    "\\" + std::string(1, e) +
                    " is not an escape (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX \\xHH)");
        }
    }
}

Parsed<nlohmann::json> parseJsonText(std::string_view text) {
    using P = Parsed<nlohmann::json>;
    // Checked first so that the message can name the byte and its offset.
    if (const std::size_t bad = firstNonUtf8Byte(text); bad != std::string_view::npos) {
        char where[64];
        std::snprintf(where, sizeof where, "not UTF-8 (byte 0x%02X at offset %zu)",
                      unsigned(static_cast<unsigned char>(text[bad])), bad);
        return P::fail(where);
    }
    try {
        return P::ok(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ...",
        // or a number out of range ("[json.exception.out_of_range.406] ...").
        std::string why = e.what();
        // Cuts the library's bracketed tag and keeps the readable part; a message without such a
        // tag stays whole.
        if (const std::size_t end = why.find("] "); why.starts_with("[json.") && end != why.npos) {
            why.erase(0, end + 2);
        }
        return P::fail("not valid JSON: " + why);
    }
}

}  // namespace tarvex::desktop
