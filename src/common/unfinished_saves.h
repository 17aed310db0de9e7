// The user's saves under way, noted in the program folder, so that the hidden copy a kill leaves
// beside the user's file goes at the next start. Only a copy the program noted is ever removed: no
// folder is searched for names of that form, so a user's file under a like name stays.
#pragma once

#include <filesystem>

namespace tv::files {

// Where a save writes its copy before the copy takes its place: beside the file, under the hidden
// name "." + name + ".unfinished-save", which says what it is to a user who finds it after a kill.
std::filesystem::path unfinished_save_of(const std::filesystem::path& target);

// How far a save has come: its copy is being written beside the file (which is still as it was, or
// not there), or the file is being overwritten where it is (it may be cut short; the copy is whole).
enum class SaveStage { Copying, Overwriting };

// Notes the save whose copy is `beside` at `stage`; the note is written when this returns, so that
// a kill from then on finds it. Raises a runtime error when the note cannot be written.
void note_unfinished_save(const std::filesystem::path& beside, SaveStage stage);
// Takes the save out of the note: it has ended, its copy taken away or left for the user. Raises
// nothing: a note left over names a copy that is gone, and the next start drops it.
void forget_unfinished_save(const std::filesystem::path& beside);

// The start's sweep of the saves a kill stopped. A copy beside a file the save had not begun to
// change is removed. Beside a file an overwrite in place had begun to change, the copy is removed
// where the file holds it whole (the overwrite had ended); elsewhere it is the only whole copy of
// the save and stays, as a failed overwrite leaves it. A save whose folder is not there (a disk not
// plugged in) stays noted for a later start. Raises nothing.
void remove_unfinished_saves();

}  // namespace tv::files
