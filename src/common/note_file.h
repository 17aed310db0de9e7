// The program's notes beside its stores (the copies of unsent mail that went, the replies whose send
// told nothing, the forward addresses the user mended): a few short lines it writes whole and reads
// back. Anyone or any fault may have changed one, as a record: each is read with bounds, a read never
// raises, and the reader learns whether it holds the note whole; each line is checked by its reader
// before anything is done with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tv::files {

// More than any note the program writes holds: a note past it is no note of the program's.
inline constexpr std::size_t kMaxNoteBytes = 1 << 20;

struct Note {
    enum class State {
        Missing,     // no note: nothing was written down
        Whole,       // read to its end, every line ended
        Cut,         // its last line has no end (or it is empty): that line is left out of `lines`
        Unreadable,  // it could not be read: `system_error` says why
    };
    State state = State::Missing;
    std::vector<std::string> lines;  // its ended lines, as written
    // Why it could not be read: the system's error of the read, EISDIR for a folder in its place,
    // ELOOP for a link, ENODEV for anything else that is no plain file, EFBIG for a note past the
    // bound. A file of several names (a backup's hard link) is read as any.
    int system_error = 0;
    bool empty = false;  // Cut: not a byte was there

    // Whether every line of what was written down is in `lines`.
    bool whole() const { return state == State::Missing || state == State::Whole; }
};

// Reads the note at `path` (a system path), a link in its place not followed. The program never
// writes an empty note, so an empty one reads as cut. A UTF-8 byte order mark before the first line
// (an editor's) is no part of it, nor is a first line that held the mark alone.
Note read_note(std::string_view path, std::size_t max_bytes = kMaxNoteBytes);

// Writes the note whole, CR LF after each line, or removes it where no line is left. It always puts
// a new file in place, so another name of the old one (a backup's hard link) keeps its bytes; what
// stands in its place that is no plain file is replaced by the note, a folder moved aside
// (write_place.h); a removal takes away a link, a pipe or a device and leaves a folder.
void write_note(std::string_view path, const std::vector<std::string>& lines);

// Appends `lines` to the note, CR LF after each, creating it where it is missing: for a note that did
// not read whole, which must not be written anew from what was read of it. A last line without its
// end (a cut, or what a failed read could not show) is ended first with a DEL, so that it names
// nothing it never named. A note of several names is never appended to in place: a new file with
// what it holds and the lines takes its place. What stands in its place that is no plain file gives
// way to a note of these lines, as in write_note. A note past the bound raises, as does a disk that
// refuses or fails the write.
void append_to_note(std::string_view path, const std::vector<std::string>& lines);

// Why a note did not read whole, as the words in brackets after "読み取れませんでした" (CP932):
// "ディスクの入出力エラー", "途中で切れています", "同じ名前のフォルダがあります" and the like.
std::string note_fault_words(const Note& note);

// Takes back `lines`, the last addition to the note, where it still ends with them: an addition to a
// note that did not read whole cannot be written anew without it, only cut off again. A note of one
// name is cut where it is, which a full disk allows; a note of several names (a backup's hard link)
// is written anew without them, its other names untouched; a note that held nothing else is removed.
// A note that ends otherwise stays as it is; what stands in its place that is no plain file, or a
// disk that refuses the cut or the new note, raises as append_to_note does.
void take_back_from_note(std::string_view path, const std::vector<std::string>& lines);

}  // namespace tv::files
