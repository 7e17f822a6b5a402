/*
 * Tracks which lines written ahead into the record have been matched to a change. indices_ and
 * used_ run side by side, and next_ is where the next search starts. Take hands a line out, Waits
 * asks without taking, and Made leaves out the lines never taken.
 */
#include "record/written_ahead.h"

namespace {

// The line written ahead serves the change that `now` describes.
bool Says(const RecordEntry& line, const RecordEntry& now, NameEquality same) {
    if (line.kind != now.kind || line.change != now.change || !SameTarget(line, now, same))
        return false;
    // A replaced value also needs the same old data, because undoing it writes that data back.
    return line.kind != RecordKind::Value || line.change != RecordChange::Replaced ||
           line.oldData == now.oldData;
}

}  // namespace

void WrittenAhead::Add(std::size_t index) {
    indices_.push_back(index);
    used_.push_back(false);
}

std::size_t WrittenAhead::Take(const std::vector<RecordEntry>& entries, const RecordEntry& now,
                               NameEquality same) {
    const std::size_t count = indices_.size();
    for (std::size_t step = 0; step < count; ++step) {
        // The search wraps around from next_: with indices_ {3, 5, 8} and next_ 2 it tries 8, then
        // 3, then 5. An empty list skips the loop, so there is no modulo by zero.
        const std::size_t i = (next_ + step) % count;
        const std::size_t index = indices_[i];
        // An index past the end of the given lines is passed over rather than read.
        if (used_[i] || index >= entries.size() || !Says(entries[index], now, same)) continue;
        used_[i] = true;
        next_ = i + 1;
        return index;
    }
    return kNone;
}

InstallRecord WrittenAhead::Made(const InstallRecord& record) const {
    InstallRecord made = record;
    made.entries.clear();
    std::size_t i = 0;  // indices_ go up with the lines
    for (std::size_t index = 0; index < record.entries.size(); ++index) {
        while (i < indices_.size() && indices_[i] < index) ++i;
        // Only a written-ahead line that was never used is dropped; used ones and all other lines
        // are kept.
        if (i < indices_.size() && indices_[i] == index && !used_[i]) continue;
        made.entries.push_back(record.entries[index]);
    }
    return made;
}

bool WrittenAhead::Waits(const std::vector<RecordEntry>& entries, const RecordEntry& entry,
                         NameEquality same) const {
    for (std::size_t i = 0; i < indices_.size(); ++i) {
        if (!used_[i] && indices_[i] < entries.size() && Says(entries[indices_[i]], entry, same))
            return true;
    }
    return false;
}
