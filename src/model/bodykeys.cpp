#include "model/bodykeys.h"

#include <cfloat>
#include <cmath>
#include <cstddef>

#include "model/numbers.h"

namespace vmfm {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kMuchGreater = "\xC2\xBB";  // U+00BB
constexpr std::string_view kMuchLess = "\xC2\xAB";     // U+00AB
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes of the UTF-8 character starting at pos (a stray byte counts as one character).
std::size_t CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return 1;
    std::size_t n = 1;
    if (lead >= 0xF0 && lead <= 0xF7)
        n = 4;
    else if (lead >= 0xE0)
        n = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC0)
        n = 2;
    if (pos + n > text.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
    return n;
}

// A text of fixed room, in which keys are built without allocating: a key is made for
// nearly every nektoid of every pool scanned for successful nektoids. The longest key (16
// segments of eight-digit colours and branchings) takes about 320 bytes, a key pair twice
// that.
class KeyText {
public:
    void operator+=(char c) { data_[size_++] = c; }
    void operator+=(std::string_view s) {
        for (const char c : s) data_[size_++] = c;
    }
    std::size_t size() const { return size_; }
    void resize(std::size_t n) { size_ = n; }
    char& operator[](std::size_t i) { return data_[i]; }
    const char* data() const { return data_; }
    std::string_view view() const { return {data_, size_}; }
    std::string_view view(std::size_t from, std::size_t to) const { return {data_ + from, to - from}; }

private:
    char data_[1024];
    std::size_t size_ = 0;
};

// Collapses text from start on, in place: every run of one repeated character becomes one
// character, then each "0}" becomes "}" (once, left to right). One pass does both: the
// text kept so far always ends with the last character of the collapsed text, so a "}"
// that follows a kept "0" replaces it.
template <class Text>
void CollapseRepeatsAt(Text& text, std::size_t start) {
    const std::string_view all(text.data(), text.size());
    std::size_t end = start;  // of the text kept so far, never past the one being read
    std::size_t last = 0, lastLength = 0;
    for (std::size_t pos = start; pos < all.size();) {
        if (static_cast<unsigned char>(all[pos]) < 0x80) {  // nearly every character of a key
            const char c = all[pos++];
            if (lastLength == 1 && all[last] == c) continue;
            if (c == '}' && lastLength == 1 && all[last] == '0') {
                text[last] = '}';
            } else {
                text[end] = c;
                last = end++;
                lastLength = 1;
            }
            continue;
        }
        const std::size_t length = CharLength(all, pos);
        bool repeat = length == lastLength;
        for (std::size_t k = 0; repeat && k < length; ++k) repeat = all[last + k] == all[pos + k];
        if (!repeat) {
            for (std::size_t k = 0; k < length; ++k) text[end + k] = all[pos + k];
            last = end;
            lastLength = length;
            end += length;
        }
        pos += length;
    }
    text.resize(end);
}

const NektoidRecord* NektoidAt(const AppState& state, std::int16_t index) {
    const PoolRecord& pool = state.WorkPool;
    if (index < 0 || index >= pool.nekCount || static_cast<std::size_t>(index) >= pool.neks.size())
        return nullptr;
    return &pool.neks[static_cast<std::size_t>(index)];
}

// Each part below appends its whole text or, when it cannot be computed, nothing.

// Hex of a 32-bit value; negative values show their two's-complement digits.
void AppendHex(KeyText& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    if (u < 16) {
        out += kHexDigits[u];
        return;
    }
    char digits[8];
    int n = 0;
    do {
        digits[n++] = kHexDigits[u & 0xF];
        u >>= 4;
    } while (u != 0);
    while (n > 0) out += digits[--n];
}

bool SegmentsInRecord(int s) {
    return s <= kMaxSegments;
}

void AppendColours(KeyText& out, const NektoidRecord& n, bool profile) {
    const int s = n.segmentCount;
    if (!SegmentsInRecord(s)) return;
    KeyText c;
    int distinct = 0;
    unsigned digitsSeen = 0;  // so that a one-digit colour is looked for without a search
    for (int j = 0; j < s; ++j) {
        const std::int32_t colour = n.segments[static_cast<std::size_t>(j)].color;
        if (colour >= 0 && colour < 16) {
            if ((digitsSeen & (1u << colour)) == 0) ++distinct;
            digitsSeen |= 1u << colour;
            c += kHexDigits[colour];
            continue;
        }
        const std::size_t before = c.size();
        AppendHex(c, colour);
        if (c.view(0, before).find(c.view(before, c.size())) == std::string_view::npos) ++distinct;
        for (std::size_t k = before; k < c.size(); ++k) {
            const char d = c[k];
            digitsSeen |= 1u << (d <= '9' ? d - '0' : d - 'A' + 10);
        }
    }
    // Segment 0 is read even when the count is 0 or negative, as the key always has.
    if (profile) {
        AppendHex(out, n.segments[0].color);
        AppendHex(out, distinct);
        return;
    }
    std::string_view v = c.view();  // the rules drop characters at either end
    while (v.size() > 1 && v[v.size() - 1] == v[v.size() - 2]) v.remove_suffix(1);
    while (v.size() >= 4 && v.substr(v.size() - 2) == v.substr(v.size() - 4, 2)) v.remove_suffix(2);
    while (v.size() > 1 && v[0] == v[1]) v.remove_prefix(1);
    while (v.size() >= 4 && v.substr(0, 2) == v.substr(2, 2)) v.remove_prefix(2);
    out += v;
}

void AppendBranching(KeyText& out, const NektoidRecord& n) {
    const int s = n.segmentCount;
    if (!SegmentsInRecord(s)) return;
    out += '{';
    if (s > 0) {
        // Every digit but the first one of segment 0's value.
        const std::size_t start = out.size();
        AppendHex(out, n.segments[0].branching);
        const std::size_t end = out.size();
        for (std::size_t k = start + 1; k < end; ++k) out[k - 1] = out[k];
        out.resize(end - 1);
        for (int j = 1; j < s; ++j) AppendHex(out, n.segments[static_cast<std::size_t>(j)].branching);
    }
    out += '}';
}

// hex(floor(a / p + add + sqrt(a) / q)) of the per-segment average a of total.
void AppendAverage(KeyText& out, float total, int s, double p, double add, double q) {
    if (s == 0) return;
    const double a = static_cast<double>(StoreF32(static_cast<double>(total) / s));
    if (a < 0) return;
    const double v = std::floor(a / p + add + std::sqrt(a) / q);
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return;
    AppendHex(out, static_cast<std::int32_t>(v));
}

// '=', '>' or '<' for segment value x against its neighbour's y; 0 on a zero sum.
char Relation(float x, float y) {
    const double sum = static_cast<double>(y) + static_cast<double>(x);
    if (sum == 0) return 0;
    const double ratio = std::fabs(static_cast<double>(x) - static_cast<double>(y)) / sum;
    const float d = std::fabs(ratio) <= FLT_MAX ? static_cast<float>(ratio) : StoreF32(ratio);
    if (d < 0.001f) return '=';
    return x > y ? '>' : '<';
}

// The symbol of a width relation and a length relation.
std::string_view RelationSymbol(char width, char length) {
    if (width == length) {
        if (width == '>') return kMuchGreater;
        if (width == '<') return kMuchLess;
        return "=";
    }
    if (width == '=') return length == '>' ? ">" : "<";
    if (length == '=') return width == '>' ? ">" : "<";
    return width == '<' ? "*" : ".";
}

void AppendNeighbours(KeyText& out, const NektoidRecord& n) {
    const int s = n.segmentCount;
    if (!SegmentsInRecord(s)) return;
    const std::size_t start = out.size();
    char lastWidth = 0, lastLength = 0;  // the relations of the symbol r ends with, none yet
    for (int j = 0; j < s; ++j) {
        const SegmentRecord& a = n.segments[static_cast<std::size_t>(j)];
        const SegmentRecord& b = n.segments[static_cast<std::size_t>((j + 1) % s)];
        const char width = Relation(a.width, b.width);
        const char length = Relation(a.length, b.length);
        if (width == 0 || length == 0) {
            out.resize(start);
            return;
        }
        // Equal relation pairs give equal symbols; a few unequal pairs do too (">" from
        // "> =" and from "= >"), which the symbol test below catches.
        if (width == lastWidth && length == lastLength) continue;
        const std::string_view symbol = RelationSymbol(width, length);
        if (lastWidth == 0 || symbol != RelationSymbol(lastWidth, lastLength)) out += symbol;
        lastWidth = width;
        lastLength = length;
    }
}

void AppendPart(KeyText& out, const NektoidRecord& n, int part, bool profile) {
    const int s = n.segmentCount;
    switch (part) {
        case 1:
            return AppendHex(out, s);
        case 2:
            return AppendColours(out, n, profile);
        case 3:
            return AppendBranching(out, n);
        case 4:
            return profile ? AppendAverage(out, n.totalLength, s, 27, 0.5, 5)
                           : AppendAverage(out, n.totalLength, s, 10, 0, 3);
        case 5:
            return profile ? AppendAverage(out, n.mass, s, 50, 0.5, 13)
                           : AppendAverage(out, n.mass, s, 37, 0, 5);
        case 6:
            return AppendNeighbours(out, n);
        default:
            return;
    }
}

// Parts 1 to 3, then unless shortForm parts 4 and 5 (and 6 with profile) with the repeats
// collapsed over the whole key.
void AppendKey(KeyText& out, const NektoidRecord& n, bool shortForm, bool profile) {
    const std::size_t start = out.size();
    AppendPart(out, n, 1, false);
    AppendPart(out, n, 2, profile);
    AppendPart(out, n, 3, false);
    if (shortForm) return;
    AppendPart(out, n, 4, profile);
    AppendPart(out, n, 5, profile);
    if (profile) AppendPart(out, n, 6, false);
    CollapseRepeatsAt(out, start);
}

// The next line of text from pos on; pos moves past its CR LF, or to npos after the last.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
    const std::size_t end = text.find(kCrLf, pos);
    const std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
    pos = end == std::string_view::npos ? end : end + kCrLf.size();
    return line;
}

}  // namespace

std::string BodyKeyPart(const AppState& state, std::int16_t index, std::int16_t part, bool profile) {
    KeyText out;
    if (const NektoidRecord* n = NektoidAt(state, index)) AppendPart(out, *n, part, profile);
    return std::string(out.view());
}

std::string BodyKey(const AppState& state, std::int16_t index, bool shortForm, bool profile) {
    std::string key;
    BodyKeyInto(key, state, index, shortForm, profile);
    return key;
}

void BodyKeyInto(std::string& out, const AppState& state, std::int16_t index, bool shortForm, bool profile) {
    KeyText key;
    if (const NektoidRecord* n = NektoidAt(state, index)) AppendKey(key, *n, shortForm, profile);
    out.assign(key.view());
}

std::string BodyKeyPair(const AppState& state, std::int16_t index) {
    KeyText pair;
    const NektoidRecord* n = NektoidAt(state, index);
    if (n != nullptr) AppendKey(pair, *n, false, false);
    pair += kCrLf;
    if (n != nullptr) AppendKey(pair, *n, false, true);
    return std::string(pair.view());
}

bool KeysShareLine(std::string_view a, std::string_view b) {
    // An empty text has no lines at all, not one empty line.
    if (a.empty() || b.empty()) return false;
    std::size_t pa = 0, pb = 0;
    while (pa != std::string_view::npos && pb != std::string_view::npos)
        if (NextLine(a, pa) == NextLine(b, pb)) return true;
    return false;
}

std::string CollapseRepeats(std::string_view text) {
    std::string out(text);
    CollapseRepeatsAt(out, 0);
    return out;
}

std::string DropFirstChar(std::string_view text) {
    if (text.empty()) return {};
    const std::size_t first = CharLength(text, 0);
    if (first >= text.size()) return {};
    return std::string(text.substr(first));
}

}  // namespace vmfm
