// Lines written ahead of their changes. A group of changes costs one flush of the record:
// the install writes the lines of the changes it is about to make, they go to disk
// together with the first of those changes, and then each change is made against its
// line. A line is used only while it still says what the change's own line would say now
// (the same thing, the same change, the same old data); otherwise the change gets a line
// of its own. A line that is never used stays in the record for a change never made, and
// undoing it leaves what is there: nothing to remove, no backup to move back, the old
// value written over itself. Portable: the bookkeeping only.
#pragma once

#include <cstddef>
#include <vector>

#include "record/install_record.h"

class WrittenAhead {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The record's line at `index` was written ahead.
    void Add(std::size_t index);
    // The unused line written ahead that says what `now` says (a replaced file's backup
    // path aside: the line written ahead keeps its own), marked used; kNone when there is
    // none. The changes come in the order of their lines, so the search starts after the
    // line used last.
    std::size_t Take(const std::vector<RecordEntry>& entries, const RecordEntry& now,
                     NameEquality same = SameNameAscii);
    // The record without the lines written ahead that no change has used: what this
    // process changed (a record read back after a death still holds them all).
    InstallRecord Made(const InstallRecord& record) const;
    // Whether a line about the thing, of that change, waits to be used (a folder or key
    // written ahead once need not be written again).
    bool Waits(const std::vector<RecordEntry>& entries, const RecordEntry& entry,
               NameEquality same = SameNameAscii) const;

private:
    std::vector<std::size_t> indices_;  // into the record's lines, in their order
    std::vector<bool> used_;
    std::size_t next_ = 0;  // in indices_: after the last line used
};
