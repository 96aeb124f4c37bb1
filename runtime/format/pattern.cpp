// Pattern compiler and matcher.

#include "runtime/format/pattern.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Reads one class "[...]" starting after the "[" at `p`; writes the class
// item at out[pos...].  Answers the compile result and leaves `p` after "]".
int compileClass(const WCHAR*& p, WCHAR* out, int& pos, int capacity)
{
    const int start = pos;
    WCHAR opcode = PAT_CLASS;
    if (*p == u'^') {
        opcode = PAT_NOTCLASS;
        ++p;
    }
    // Opcode and count are written once the members are known; members are
    // gathered in place after room for both.
    int at = start + 2;
    int lastSingle = -1;  // index of the last member that is a single character
    WCHAR lastChar = 0;   // and that character
    auto put = [&](WCHAR unit) {
        if (at < capacity)
            out[at] = unit;
        ++at;
    };
    // A member equal to the range unit is written as the range of itself, so
    // members and the range unit never collide.
    auto putSingle = [&](WCHAR c) {
        lastSingle = at;
        lastChar = c;
        if (c == PAT_RANGE) {
            put(PAT_RANGE);
            put(c);
        }
        put(c);
    };
    for (;;) {
        WCHAR c = *p;
        if (c == 0)
            return PAT_ERR_OPEN_CLASS;
        ++p;
        if (c == u']')
            break;
        if (c == u'\\') {
            c = *p;
            if (c == 0)
                return PAT_ERR_OPEN_CLASS;
            ++p;
            putSingle(c);
            continue;
        }
        if (c == u'-' && lastSingle >= 0 && *p != 0 && *p != u']') {
            // A range from the member before to the member after.
            WCHAR last = *p++;
            if (last == u'\\') {
                last = *p;
                if (last == 0)
                    return PAT_ERR_OPEN_CLASS;
                ++p;
            }
            at = lastSingle;
            put(PAT_RANGE);
            put(lastChar);
            put(last);
            lastSingle = -1;
            continue;
        }
        putSingle(c);
    }
    const int count = at - (start + 2) + 1;
    if (count >= 256)
        return PAT_ERR_CLASS_SIZE;
    if (at > capacity)
        return PAT_ERR_TOO_LONG;
    if (start + 1 < capacity) {
        out[start] = opcode;
        out[start + 1] = static_cast<WCHAR>(count);
    }
    pos = at;
    return PAT_OK;
}

// The unit just after the item that begins at `item`.
const WCHAR* itemEnd(const WCHAR* item)
{
    switch (*item) {
    case PAT_LITERAL:
        return item + 2;
    case PAT_CLASS:
    case PAT_NOTCLASS:
        return item + 1 + item[1];
    case PAT_STAR:
    case PAT_PLUS:
    case PAT_QUESTION: {
        const WCHAR* p = item + 1;
        while (*p != PAT_CLOSE && *p != 0)
            p = itemEnd(p);
        return *p == PAT_CLOSE ? p + 1 : p;
    }
    default:
        return item + 1;
    }
}

bool classHas(const WCHAR* item, WCHAR c)
{
    const WCHAR* p = item + 2;
    const WCHAR* end = item + 1 + item[1];
    while (p < end) {
        if (*p == PAT_RANGE) {
            if (c >= p[1] && c <= p[2])
                return true;
            p += 3;
        } else {
            if (*p == c)
                return true;
            ++p;
        }
    }
    return false;
}

// Matches compiled items against text by backtracking, greedy repeats first.
// A sequence matched at a text position always gives the same answer, and a
// success ends the whole match, so the sequences that follow a repeat are
// remembered once they fail there: each is tried at most once per position,
// which keeps matching polynomial in the pattern and the text.
class Matcher {
public:
    Matcher(const WCHAR* textStart, const WCHAR* compiled)
        : textStart_(textStart), compiled_(compiled)
    {
    }

    const WCHAR* match(const WCHAR* pos, const WCHAR* item)
    {
        for (;;) {
            switch (*item) {
            case 0:
            case PAT_CLOSE:
                return pos;
            case PAT_LITERAL:
                if (*pos == 0 || *pos != item[1])
                    return nullptr;
                ++pos;
                break;
            case PAT_ANY:
                if (*pos == 0)
                    return nullptr;
                ++pos;
                break;
            case PAT_CLASS:
            case PAT_NOTCLASS:
                if (*pos == 0 || classHas(item, *pos) != (*item == PAT_CLASS))
                    return nullptr;
                ++pos;
                break;
            case PAT_START:
                if (pos != textStart_)
                    return nullptr;
                break;
            case PAT_END:
                if (*pos != 0)
                    return nullptr;
                break;
            case PAT_STAR:
            case PAT_PLUS:
            case PAT_QUESTION:
                return matchRepeat(pos, item);
            default:
                return nullptr;  // not a compiled pattern
            }
            item = itemEnd(item);
        }
    }

private:
    const WCHAR* matchRepeat(const WCHAR* pos, const WCHAR* item)
    {
        const WCHAR* inner = item + 1;
        const WCHAR* rest = itemEnd(item);
        if (*item == PAT_PLUS) {
            const WCHAR* r = match(pos, inner);
            if (r == nullptr)
                return nullptr;
            pos = r;
        }
        const WCHAR* begin = pos;
        const WCHAR* furthest = pos;
        if (*item == PAT_QUESTION) {
            if (*furthest != 0)
                if (const WCHAR* r = match(furthest, inner))
                    furthest = r;
        } else {
            while (*furthest != 0) {
                const WCHAR* r = match(furthest, inner);
                if (r == nullptr || r == furthest)
                    break;
                furthest = r;
            }
        }
        for (const WCHAR* at = furthest;; --at) {
            const uint64_t key = (static_cast<uint64_t>(at - textStart_) << 32) |
                static_cast<uint64_t>(rest - compiled_);
            if (!failed_.contains(key)) {
                if (const WCHAR* r = match(at, rest))
                    return r;
                failed_.insert(key);
            }
            if (at == begin)
                return nullptr;
        }
    }

    const WCHAR* textStart_;
    const WCHAR* compiled_;
    std::unordered_set<uint64_t> failed_;  // (text position, sequence) pairs that do not match
};

bool isAtom(WCHAR unit)
{
    return unit == PAT_LITERAL || unit == PAT_ANY || unit == PAT_CLASS || unit == PAT_NOTCLASS;
}

bool atomMatches(const WCHAR* atom, WCHAR c)
{
    if (c == 0)
        return false;
    switch (*atom) {
    case PAT_LITERAL:
        return c == atom[1];
    case PAT_CLASS:
    case PAT_NOTCLASS:
        return classHas(atom, c) == (*atom == PAT_CLASS);
    default:
        return true;  // PAT_ANY
    }
}

// One step of a pattern as an automaton: an anchor, or an atom matched once,
// any number of times (PAT_STAR) or at most once (PAT_QUESTION).  A PAT_PLUS
// item is two steps, the atom once and then repeated.
struct Step {
    WCHAR anchor;  // PAT_START, PAT_END, or 0 for an atom
    const WCHAR* atom;
    WCHAR repeat;  // 0, PAT_STAR or PAT_QUESTION
};

// The steps of a compiled pattern; false for units the compiler never makes.
bool stepsOf(const WCHAR* compiled, std::vector<Step>& steps)
{
    for (const WCHAR* p = compiled; *p != 0 && *p != PAT_CLOSE;) {
        const WCHAR unit = *p;
        if (unit == PAT_START || unit == PAT_END) {
            steps.push_back({unit, nullptr, 0});
            ++p;
        } else if (isAtom(unit)) {
            steps.push_back({0, p, 0});
            p = itemEnd(p);
        } else if (unit == PAT_STAR || unit == PAT_PLUS || unit == PAT_QUESTION) {
            const WCHAR* atom = p + 1;
            if (!isAtom(*atom) || *itemEnd(atom) != PAT_CLOSE)
                return false;
            if (unit == PAT_PLUS)
                steps.push_back({0, atom, 0});
            steps.push_back({0, atom, unit == PAT_QUESTION ? PAT_QUESTION : PAT_STAR});
            p = itemEnd(atom) + 1;
        } else {
            return false;
        }
    }
    return true;
}

// The search as an automaton whose states are sets of steps (one bit a step,
// bit n the whole pattern matched), built as the text needs them: a state is
// the set that matches begun at earlier positions have reached, and its move
// on a character below 128 is kept once found, so the search reads each
// character with one table look-up.
class StepAutomaton {
public:
    explicit StepAutomaton(const std::vector<Step>& steps) : steps_(steps), n_(steps.size()) { }

    bool find(const WCHAR* text)
    {
        if (*text == 0)
            return false;
        // The first position is the only one where "^" holds.
        uint64_t reached = closed(1, true, false);
        if (reached & bit(n_))
            return true;
        int32_t index = indexOf(moved(reached, text[0]));
        for (const WCHAR* pos = text + 1; *pos != 0; ++pos) {
            if (accepts_[static_cast<size_t>(index)])
                return true;
            const WCHAR c = *pos;
            const size_t slot = static_cast<size_t>(index) * kCached + c;
            int32_t to = c < kCached ? moves_[slot] : -1;
            if (to < 0) {
                const size_t generation = generation_;
                to = indexOf(
                    moved(closed(states_[static_cast<size_t>(index)] | 1, false, false), c));
                if (c < kCached && generation == generation_)
                    moves_[slot] = to;
            }
            index = to;
        }
        // At the end no match begins, and "$" holds.
        return (closed(states_[static_cast<size_t>(index)], false, true) & bit(n_)) != 0;
    }

private:
    static constexpr WCHAR kCached = 128;
    static constexpr size_t kMostStates = 4096;

    static uint64_t bit(size_t i) { return uint64_t{1} << i; }

    // The steps reached without a character: past repeats that may match
    // nothing and past anchors that hold here.
    uint64_t closed(uint64_t set, bool atStart, bool atEnd) const
    {
        for (size_t i = 0; i < n_; ++i) {
            const Step& s = steps_[i];
            if ((set & bit(i)) &&
                (s.repeat != 0 || (s.anchor == PAT_START && atStart) ||
                    (s.anchor == PAT_END && atEnd)))
                set |= bit(i + 1);
        }
        return set;
    }

    // The steps reached by reading the character from a closed set.
    uint64_t moved(uint64_t set, WCHAR c) const
    {
        uint64_t next = 0;
        for (size_t i = 0; i < n_; ++i) {
            const Step& s = steps_[i];
            if ((set & bit(i)) && s.atom && atomMatches(s.atom, c))
                next |= bit(s.repeat == PAT_STAR ? i : i + 1);
        }
        return next;
    }

    // The index of the state (the set before the next position's own start
    // is added), made with its answer when it is new.  When the tables are
    // full they start again empty (a new generation).
    int32_t indexOf(uint64_t set)
    {
        if (auto found = index_.find(set); found != index_.end())
            return found->second;
        if (states_.size() >= kMostStates) {
            states_.clear();
            accepts_.clear();
            moves_.clear();
            index_.clear();
            ++generation_;
        }
        const auto index = static_cast<int32_t>(states_.size());
        index_.emplace(set, index);
        states_.push_back(set);
        accepts_.push_back((closed(set | 1, false, false) & bit(n_)) != 0);
        moves_.resize(moves_.size() + kCached, -1);
        return index;
    }

    const std::vector<Step>& steps_;
    const size_t n_;
    std::vector<uint64_t> states_;
    std::vector<char> accepts_;
    std::vector<int32_t> moves_;
    std::unordered_map<uint64_t, int32_t> index_;
    size_t generation_ = 0;
};

}  // namespace

bool shPatternFind(const WCHAR* text, const WCHAR* compiled)
{
    if (text == nullptr || compiled == nullptr)
        return false;
    std::vector<Step> steps;
    if (!stepsOf(compiled, steps))
        return false;
    // A pattern of more steps than a state has bits (longer than any a
    // report writes by hand) is matched by the counting search.
    if (steps.size() >= 63)
        return shPatternCountMatches(text, compiled) > 0;
    return StepAutomaton(steps).find(text);
}

int shPatternCompile(WCHAR* out, const WCHAR* pattern, int capacity)
{
    int pos = 0;
    int lastItem = -1;  // start of the item a repeat may wrap
    auto fits = [&](int units) { return pos + units <= capacity; };
    for (const WCHAR* p = pattern; *p != 0;) {
        const WCHAR c = *p++;
        switch (c) {
        case u'*':
        case u'+':
        case u'?': {
            if (lastItem < 0)
                return PAT_ERR_BAD_REPEAT;
            if (!fits(2))
                return PAT_ERR_TOO_LONG;
            std::memmove(out + lastItem + 1, out + lastItem, (pos - lastItem) * sizeof(WCHAR));
            out[lastItem] = c == u'*' ? PAT_STAR : c == u'+' ? PAT_PLUS : PAT_QUESTION;
            out[pos + 1] = PAT_CLOSE;
            pos += 2;
            lastItem = -1;
            break;
        }
        case u'^':
        case u'$':
            if (!fits(1))
                return PAT_ERR_TOO_LONG;
            out[pos++] = c == u'^' ? PAT_START : PAT_END;
            lastItem = -1;
            break;
        case u'.':
            if (!fits(1))
                return PAT_ERR_TOO_LONG;
            lastItem = pos;
            out[pos++] = PAT_ANY;
            break;
        case u'[': {
            const int start = pos;
            if (int rc = compileClass(p, out, pos, capacity); rc != PAT_OK)
                return rc;
            lastItem = start;
            break;
        }
        default: {
            WCHAR literal = c;
            // A backslash makes the next character literal; one that ends the
            // pattern stands for itself.
            if (c == u'\\' && *p != 0)
                literal = *p++;
            if (!fits(2))
                return PAT_ERR_TOO_LONG;
            lastItem = pos;
            out[pos++] = PAT_LITERAL;
            out[pos++] = literal;
            break;
        }
        }
    }
    if (!fits(2))
        return PAT_ERR_TOO_LONG;
    out[pos++] = PAT_CLOSE;
    out[pos] = 0;
    return PAT_OK;
}

const WCHAR* shPatternMatch(const WCHAR* textStart, const WCHAR* position, const WCHAR* compiled)
{
    if (textStart == nullptr || position == nullptr || compiled == nullptr)
        return nullptr;
    return Matcher(textStart, compiled).match(position, compiled);
}

int shPatternCountMatches(const WCHAR* text, const WCHAR* compiled)
{
    if (text == nullptr || compiled == nullptr)
        return 0;
    Matcher matcher(text, compiled);
    int count = 0;
    for (const WCHAR* p = text; *p != 0;) {
        const WCHAR* r = matcher.match(p, compiled);
        if (r == nullptr) {
            ++p;
            continue;
        }
        ++count;
        if (r == p)
            break;
        p = r;
    }
    return count;
}
