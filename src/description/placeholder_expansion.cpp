#include "description/placeholder_expansion.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <unordered_map>
#include <utility>

#include "description/description_keys.h"

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

bool IsSpace(wchar_t c) {
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// Item 0 of the value block that begins at `from` in text[0, size): the block runs up to the
// next "[" and is trimmed; item 0 ends at its first line feed. With `placeholderFollows`,
// the text goes on behind `size` with the "$" of the placeholder being replaced: false
// when item 0 would reach it (the value would contain its own placeholder), and `settled`
// false when only that "$" decided where the item ends (text put there later may not).
bool FindItemZero(const wchar_t* text, size_t size, size_t from, bool placeholderFollows,
                  size_t& begin, size_t& end, bool& settled) {
    settled = true;
    size_t start = from;
    while (start < size && IsSpace(text[start])) ++start;
    if (start == size && placeholderFollows) return false;
    begin = end = start;
    if (start == size || text[start] == L'[') return true;  // an empty block

    const auto trimmedBefore = [&](size_t at) {
        while (at > start && IsSpace(text[at - 1])) --at;
        return at;
    };
    size_t stop = start;
    while (stop < size && text[stop] != L'\n' && text[stop] != L'[') ++stop;
    if (stop == size) {
        if (placeholderFollows) return false;
        end = trimmedBefore(stop);
        return true;
    }
    if (text[stop] == L'[') {
        end = trimmedBefore(stop);
        return true;
    }
    // A line feed ends item 0, unless nothing but white space follows up to the block's end:
    // then the trimmed block ends before it.
    size_t next = stop;
    while (next < size && IsSpace(text[next])) ++next;
    if (next == size) {
        settled = !placeholderFollows;
        end = placeholderFollows ? stop : trimmedBefore(stop);
    } else {
        end = text[next] == L'[' ? trimmedBefore(stop) : stop;
    }
    return true;
}

// The simple key markers of a text: "[" + name + "]" with no bracket in the name. Any
// occurrence of such a marker is one of these, so a name without brackets is found here.
template <typename Record>
void ForEachMarker(const std::wstring& text, size_t from, size_t& openBracket, Record record) {
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == L'[') {
            openBracket = i;
        } else if (text[i] == L']' && openBracket != kNone) {
            record(text.substr(openBracket + 1, i - openBracket - 1), openBracket);
            openBracket = kNone;
        }
    }
}

class Expander {
public:
    Expander(const std::wstring& input, const FolderLookup& folders)
        : input_(input), folders_(folders) {
        size_t open = kNone;
        ForEachMarker(input_, 0, open, [this](const std::wstring& name, size_t at) {
            inputMarkers_[Intern(name)].push_back(at);
        });
    }

    ExpansionOutcome Run(std::wstring& expanded, std::vector<TextSpan>& spans) {
        out_.reserve(input_.size());
        std::wstring name;
        for (;;) {
            if (!CopyToNextDollar()) break;
            ConsumeOne();
            name.clear();
            size_t inherited = kNone;
            if (!ReadName(name, inherited)) {
                // No second "$": it and everything behind it stay as they are.
                Emit(L"$", 1);
                Emit(name.data(), name.size());
                if (inherited != kNone) CloseRanges(inherited);
                break;
            }
            const ExpansionOutcome outcome = Replace(name, inherited);
            if (outcome != ExpansionOutcome::Expanded) return outcome;
        }
        expanded = std::move(out_);
        spans = std::move(spans_);
        return ExpansionOutcome::Expanded;
    }

private:
    // A value inserted for a name, open while the scan is inside what it became.
    struct Range {
        uint32_t name;
        size_t spanStart;  // for "Install Folder": where its value began in the output
    };
    // Inserted text not read yet: a part of the input or a text of its own (a folder).
    // Its ranges are ranges_[rangesBegin, ...) up to the next frame's.
    struct Frame {
        bool ownsText = false;
        std::wstring owned;
        size_t end = 0;
        size_t pos = 0;
        bool hasBracket = false;
        size_t rangesBegin = 0;
    };
    // Where a lookup found the value.
    enum class Source { None, Output, Input, Owned, Cycle, TooLarge };
    struct Found {
        Source source = Source::None;
        size_t begin = 0;
        size_t end = 0;
        std::wstring owned;
    };

    // Names are numbered once: the open ranges and the marker indexes count by number.
    uint32_t Intern(const std::wstring& name) {
        const auto known = nameIds_.find(name);
        if (known != nameIds_.end()) return known->second;
        const uint32_t id = static_cast<uint32_t>(openCount_.size());
        nameIds_.emplace(name, id);
        openCount_.push_back(0);
        outputMarkers_.push_back(kNone);
        inputMarkers_.emplace_back();
        return id;
    }

    const wchar_t* TextOf(const Frame& frame) const {
        return frame.ownsText ? frame.owned.data() : input_.data();
    }

    void Emit(const wchar_t* text, size_t length) {
        const size_t from = out_.size();
        out_.append(text, length);
        IndexOutput(from);
    }
    // Appends out_[begin, end) to itself; the capacity is made first, so nothing moves.
    void EmitOwn(size_t begin, size_t end) {
        const size_t from = out_.size();
        out_.reserve(from + (end - begin));
        out_.append(out_, begin, end - begin);
        IndexOutput(from);
    }
    void IndexOutput(size_t from) {
        ForEachMarker(out_, from, outputOpenBracket_, [this](const std::wstring& name, size_t at) {
            size_t& first = outputMarkers_[Intern(name)];
            if (first == kNone) first = at;
        });
    }

    // Copies plain text to the output up to the next "$" (true) or to the end (false).
    bool CopyToNextDollar() {
        for (;;) {
            if (!frames_.empty()) {
                Frame& frame = frames_.back();
                const wchar_t* text = TextOf(frame);
                const wchar_t* found = std::find(text + frame.pos, text + frame.end, L'$');
                const size_t at = static_cast<size_t>(found - text);
                Emit(text + frame.pos, at - frame.pos);
                frame.pos = at;
                if (at < frame.end) return true;
                CloseTopFrame();
                continue;
            }
            const size_t at = input_.find(L'$', inputPos_);
            const size_t stop = at == std::wstring::npos ? input_.size() : at;
            Emit(input_.data() + inputPos_, stop - inputPos_);
            inputPos_ = stop;
            return at != std::wstring::npos;
        }
    }

    void ConsumeOne() {
        if (!frames_.empty()) {
            ++frames_.back().pos;
        } else {
            ++inputPos_;
        }
    }

    // The name up to the next "$", which is consumed. Values that end inside the name are
    // left; their ranges go on with the value that replaces the placeholder, as the
    // placeholder began inside them (ranges_ from `inherited` on), and their "Install
    // Folder" span no longer stands alone.
    bool ReadName(std::wstring& name, size_t& inherited) {
        for (;;) {
            if (!frames_.empty()) {
                Frame& frame = frames_.back();
                const wchar_t* text = TextOf(frame);
                const wchar_t* found = std::find(text + frame.pos, text + frame.end, L'$');
                const size_t at = static_cast<size_t>(found - text);
                name.append(text + frame.pos, at - frame.pos);
                if (at < frame.end) {
                    frame.pos = at + 1;
                    return true;
                }
                inherited = frame.rangesBegin;
                if (frame.hasBracket) --bracketFrames_;
                frames_.pop_back();
                for (size_t i = inherited; i < ranges_.size(); ++i) ranges_[i].spanStart = kNone;
                continue;
            }
            const size_t at = input_.find(L'$', inputPos_);
            const size_t stop = at == std::wstring::npos ? input_.size() : at;
            name.append(input_, inputPos_, stop - inputPos_);
            inputPos_ = at == std::wstring::npos ? stop : stop + 1;
            return at != std::wstring::npos;
        }
    }

    ExpansionOutcome Replace(const std::wstring& name, size_t inherited) {
        const uint32_t id = Intern(name);
        // The scan is inside every open range: the same name again would never end.
        if (openCount_[id] > 0) return ExpansionOutcome::Cycle;

        Found found;
        if (folders_(name, found.owned)) {
            found.source = Source::Owned;
        } else {
            found = Lookup(name, id);
        }
        if (found.source == Source::Cycle) return ExpansionOutcome::Cycle;
        if (found.source == Source::TooLarge) return ExpansionOutcome::TooLarge;

        const bool installFolder = name == kKeyInstallFolder;
        const size_t start = out_.size();
        size_t length = 0;
        const wchar_t* text = nullptr;
        switch (found.source) {
            case Source::Output:
                length = found.end - found.begin;
                break;
            case Source::Input:
                length = found.end - found.begin;
                text = input_.data() + found.begin;
                break;
            case Source::Owned:
                length = found.owned.size();
                text = found.owned.data();
                break;
            default:
                break;
        }
        if (!Charge(length)) return ExpansionOutcome::TooLarge;

        const bool rescanned = text && std::find(text, text + length, L'$') != text + length;
        if (!rescanned) {
            // Nothing in it to expand: the value is output at once and its range ends with it.
            if (found.source == Source::Output) {
                EmitOwn(found.begin, found.end);
                if (!installFolder && installFolderOpen_ == 0) CopySpans(found.begin, found.end);
            } else if (text) {
                Emit(text, length);
            }
            if (inherited != kNone) CloseRanges(inherited);
            if (installFolder) spans_.push_back({start, out_.size()});
            return ExpansionOutcome::Expanded;
        }

        Frame frame;
        if (found.source == Source::Owned) {
            frame.ownsText = true;
            frame.owned = std::move(found.owned);
            frame.end = frame.owned.size();
            frame.hasBracket = frame.owned.find(L'[') != std::wstring::npos;
        } else {
            frame.pos = found.begin;
            frame.end = found.end;
        }
        frame.rangesBegin = inherited != kNone ? inherited : ranges_.size();
        ranges_.push_back({id, installFolder ? start : kNone});
        ++openCount_[id];
        if (installFolder) ++installFolderOpen_;
        if (frame.hasBracket) ++bracketFrames_;
        frames_.push_back(std::move(frame));
        return ExpansionOutcome::Expanded;
    }

    // Item 0 of the first "[name]" of the current text: the output, then what is still
    // to be read (the open values, then the rest of the input).
    Found Lookup(const std::wstring& name, uint32_t id) {
        const bool plainName = name.find_first_of(L"[]") == std::wstring::npos;
        const size_t markerLength = name.size() + 2;

        size_t at = kNone;
        if (plainName) {
            at = outputMarkers_[id];
        } else {
            if (!Charge(out_.size())) return Failed(Source::TooLarge);
            at = out_.find(L"[" + name + L"]");
        }
        if (at != kNone) {
            // Item 0 depends only on where the marker ends: markers of other names that end
            // there share it.
            const size_t markerEnd = at + markerLength;
            const auto cached = outputItems_.find(markerEnd);
            if (cached != outputItems_.end()) return Span(Source::Output, cached->second);
            size_t begin = 0, end = 0;
            bool settled = true;
            if (!FindItemZero(out_.data(), out_.size(), markerEnd, true, begin, end, settled)) {
                return Failed(Source::Cycle);
            }
            if (settled) outputItems_[markerEnd] = {begin, end};
            return Span(Source::Output, {begin, end});
        }

        // Only a folder brings a "[" into an open value: then the pending text is searched
        // as it stands.
        if (bracketFrames_ > 0) return LookupPendingText(L"[" + name + L"]");

        if (plainName) {
            const std::vector<size_t>& positions = inputMarkers_[id];
            const auto next = std::lower_bound(positions.begin(), positions.end(), inputPos_);
            if (next != positions.end()) at = *next;
        } else {
            if (!Charge(input_.size() - inputPos_)) return Failed(Source::TooLarge);
            at = input_.find(L"[" + name + L"]", inputPos_);
        }
        if (at == kNone) return Found();
        const size_t markerEnd = at + markerLength;
        const auto cached = inputItems_.find(markerEnd);
        if (cached != inputItems_.end()) return Span(Source::Input, cached->second);
        size_t begin = 0, end = 0;
        bool settled = true;
        FindItemZero(input_.data(), input_.size(), markerEnd, false, begin, end, settled);
        inputItems_[markerEnd] = {begin, end};
        return Span(Source::Input, {begin, end});
    }

    Found LookupPendingText(const std::wstring& marker) {
        std::wstring pending;
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
            pending.append(TextOf(*frame) + frame->pos, frame->end - frame->pos);
        }
        pending.append(input_, inputPos_, std::wstring::npos);
        if (!Charge(pending.size())) return Failed(Source::TooLarge);
        Found found;
        const size_t at = pending.find(marker);
        if (at == std::wstring::npos) return found;
        size_t begin = 0, end = 0;
        bool settled = true;
        FindItemZero(pending.data(), pending.size(), at + marker.size(), false, begin, end,
                     settled);
        found.source = Source::Owned;
        found.owned = pending.substr(begin, end - begin);
        return found;
    }

    static Found Failed(Source source) {
        Found found;
        found.source = source;
        return found;
    }
    static Found Span(Source source, std::pair<size_t, size_t> span) {
        Found found;
        found.source = source;
        found.begin = span.first;
        found.end = span.second;
        return found;
    }

    bool Charge(size_t units) {
        units_ += units;
        return units_ <= kMaxExpansionUnits;
    }

    void CloseTopFrame() {
        const Frame& frame = frames_.back();
        if (frame.hasBracket) --bracketFrames_;
        const size_t rangesBegin = frame.rangesBegin;
        frames_.pop_back();
        CloseRanges(rangesBegin);
    }

    // Ends ranges_[from, ...): their names may come again, their spans are complete.
    void CloseRanges(size_t from) {
        for (size_t i = from; i < ranges_.size(); ++i) {
            const Range& range = ranges_[i];
            --openCount_[range.name];
            if (range.name == installFolderId_) --installFolderOpen_;
            if (range.spanStart != kNone) spans_.push_back({range.spanStart, out_.size()});
        }
        ranges_.resize(from);
    }

    // A value copied from the output brings the "Install Folder" spans inside it along.
    void CopySpans(size_t begin, size_t end) {
        const auto first = std::lower_bound(
            spans_.begin(), spans_.end(), begin,
            [](const TextSpan& span, size_t position) { return span.begin < position; });
        const size_t from = static_cast<size_t>(first - spans_.begin());
        const size_t count = spans_.size();
        const size_t shift = out_.size() - (end - begin) - begin;
        for (size_t i = from; i < count && spans_[i].begin < end; ++i) {
            const TextSpan span = spans_[i];
            if (span.end <= end) spans_.push_back({span.begin + shift, span.end + shift});
        }
    }

    const std::wstring& input_;
    const FolderLookup& folders_;
    std::unordered_map<std::wstring, uint32_t> nameIds_;
    std::vector<int> openCount_;                     // by name
    std::vector<size_t> outputMarkers_;              // by name: first marker in the output
    std::vector<std::vector<size_t>> inputMarkers_;  // by name: markers in the input, in order
    const uint32_t installFolderId_ = Intern(kKeyInstallFolder);

    std::unordered_map<size_t, std::pair<size_t, size_t>> inputItems_;  // by marker end
    size_t inputPos_ = 0;

    std::wstring out_;
    std::unordered_map<size_t, std::pair<size_t, size_t>> outputItems_;  // by marker end
    size_t outputOpenBracket_ = kNone;

    std::vector<Frame> frames_;
    std::vector<Range> ranges_;
    int installFolderOpen_ = 0;
    int bracketFrames_ = 0;
    size_t units_ = 0;
    std::vector<TextSpan> spans_;
};

}  // namespace

ExpansionOutcome ExpandPlaceholderText(const std::wstring& text, const FolderLookup& folders,
                                       std::wstring& expanded,
                                       std::vector<TextSpan>& installFolderSpans) {
    Expander expander(text, folders);
    return expander.Run(expanded, installFolderSpans);
}
