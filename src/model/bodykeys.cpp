#include "model/bodykeys.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "model/numbers.h"

namespace vmfm {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kMuchGreater = "\xC2\xBB";  // U+00BB
constexpr std::string_view kMuchLess = "\xC2\xAB";     // U+00AB

// Hex of a 32-bit value; negative values show their two's-complement digits.
std::string Hex32(std::int32_t v) {
    return HexText(static_cast<std::uint32_t>(v));
}

// Bytes of the UTF-8 character starting at pos (a stray byte counts as one character).
std::size_t CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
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

const NektoidRecord* NektoidAt(const AppState& state, std::int16_t index) {
    const PoolRecord& pool = state.WorkPool;
    if (index < 0 || index >= pool.nekCount || static_cast<std::size_t>(index) >= pool.neks.size())
        return nullptr;
    return &pool.neks[static_cast<std::size_t>(index)];
}

bool SegmentsInRecord(int s) {
    return s <= kMaxSegments;
}

std::string ColourPart(const NektoidRecord& n, bool profile) {
    const int s = n.segmentCount;
    if (!SegmentsInRecord(s)) return {};
    std::string c;
    int distinct = 0;
    for (int j = 0; j < s; ++j) {
        const std::string h = Hex32(n.segments[static_cast<std::size_t>(j)].color);
        if (c.find(h) == std::string::npos) ++distinct;
        c += h;
    }
    // Segment 0 is read even when the count is 0 or negative, as the key always has.
    if (profile) return Hex32(n.segments[0].color) + Hex32(distinct);

    while (c.size() > 1 && c[c.size() - 1] == c[c.size() - 2]) c.pop_back();
    while (c.size() >= 4 && c.compare(c.size() - 2, 2, c, c.size() - 4, 2) == 0) c.resize(c.size() - 2);
    while (c.size() > 1 && c[0] == c[1]) c.erase(0, 1);
    while (c.size() >= 4 && c.compare(0, 2, c, 2, 2) == 0) c.erase(0, 2);
    return c;
}

std::string BranchingPart(const NektoidRecord& n) {
    const int s = n.segmentCount;
    if (!SegmentsInRecord(s)) return {};
    std::string b;
    for (int j = 0; j < s; ++j) b += Hex32(n.segments[static_cast<std::size_t>(j)].branching);
    return "{" + DropFirstChar(b) + "}";
}

// hex(floor(a / p + add + sqrt(a) / q)) of the per-segment average a of total; nothing when
// that cannot be computed.
std::optional<std::string> AveragePart(float total, int s, double p, double add, double q) {
    if (s == 0) return std::nullopt;
    const double a = static_cast<double>(StoreF32(static_cast<double>(total) / s));
    if (a < 0) return std::nullopt;
    const double v = std::floor(a / p + add + std::sqrt(a) / q);
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return std::nullopt;
    return Hex32(static_cast<std::int32_t>(v));
}

// '=', '>' or '<' for segment value x against its neighbour's y; nothing on a zero sum.
std::optional<char> Relation(float x, float y) {
    const double sum = static_cast<double>(y) + static_cast<double>(x);
    if (sum == 0) return std::nullopt;
    const float d = StoreF32(std::fabs(static_cast<double>(x) - static_cast<double>(y)) / sum);
    if (d < 0.001f) return '=';
    return x > y ? '>' : '<';
}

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

std::string NeighbourPart(const NektoidRecord& n) {
    const int s = n.segmentCount;
    if (!SegmentsInRecord(s)) return {};
    std::string r;
    for (int j = 0; j < s; ++j) {
        const SegmentRecord& a = n.segments[static_cast<std::size_t>(j)];
        const SegmentRecord& b = n.segments[static_cast<std::size_t>((j + 1) % s)];
        const auto width = Relation(a.width, b.width);
        const auto length = Relation(a.length, b.length);
        if (!width || !length) return {};
        const std::string_view symbol = RelationSymbol(*width, *length);
        if (!std::string_view(r).ends_with(symbol)) r += symbol;
    }
    return r;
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
    const NektoidRecord* n = NektoidAt(state, index);
    if (n == nullptr) return {};
    const int s = n->segmentCount;
    switch (part) {
        case 1:
            return Hex32(s);
        case 2:
            return ColourPart(*n, profile);
        case 3:
            return BranchingPart(*n);
        case 4:
            return (profile ? AveragePart(n->totalLength, s, 27, 0.5, 5)
                            : AveragePart(n->totalLength, s, 10, 0, 3))
                .value_or(std::string());
        case 5:
            return (profile ? AveragePart(n->mass, s, 50, 0.5, 13) : AveragePart(n->mass, s, 37, 0, 5))
                .value_or(std::string());
        case 6:
            return NeighbourPart(*n);
        default:
            return {};
    }
}

std::string BodyKey(const AppState& state, std::int16_t index, bool shortForm, bool profile) {
    std::string key = BodyKeyPart(state, index, 1, false) + BodyKeyPart(state, index, 2, profile) +
                      BodyKeyPart(state, index, 3, false);
    if (shortForm) return key;
    key += BodyKeyPart(state, index, 4, profile);
    key += BodyKeyPart(state, index, 5, profile);
    if (profile) key += BodyKeyPart(state, index, 6, false);
    return CollapseRepeats(key);
}

std::string BodyKeyPair(const AppState& state, std::int16_t index) {
    return BodyKey(state, index, false, false) + std::string(kCrLf) + BodyKey(state, index, false, true);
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
    std::string runs;
    runs.reserve(text.size());
    std::string_view last;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view ch = text.substr(pos, CharLength(text, pos));
        if (ch != last) runs += ch;
        last = ch;
        pos += ch.size();
    }
    std::string out;
    out.reserve(runs.size());
    for (std::size_t pos = 0; pos < runs.size();) {
        if (runs.compare(pos, 2, "0}") == 0) {
            out += '}';
            pos += 2;
        } else {
            out += runs[pos++];
        }
    }
    return out;
}

std::string DropFirstChar(std::string_view text) {
    if (text.empty()) return {};
    const std::size_t first = CharLength(text, 0);
    if (first >= text.size()) return {};
    return std::string(text.substr(first));
}

}  // namespace vmfm
