// The one rule of the program's tree: whether a path is the program's, however it reaches there.
// The tree is the program folder, every folder below it (the stores, SYSTEM_F and its folders, the
// folders the program makes for one mail), and every folder or file that a symbolic link of the
// tree leads to, wherever it lies, with the folders below those.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv::files {

// Whether `path` (an absolute path, or a system path) names a file in a folder of the tree, a file
// the program itself replaces and deletes (TENPFIL is emptied at exit): spelt inside the program
// folder (".." steps as written), or lying in a folder of the tree by the folder its name stands in
// (whatever spelling reaches that folder: a link, another case on a file system blind to case) or by
// where the links at its end lead, every link on the way followed. A folder beside the program
// folder whose name differs from it only in case is not the program's on a file system that tells
// case.
// A tree too large to walk (a link of it leading to a whole disk) counts as holding the path.
bool lies_in_program_tree(std::string_view path);
// The same of several paths, the tree walked once: one answer per path.
std::vector<bool> lie_in_program_tree(const std::vector<std::string>& paths);

// Whether a write to `path` would create or change a file of the tree: a path that lies in it, the
// file a link of the tree leads to, a file of the tree by another name (a hard link or a bind mount
// outside: the write would overwrite it in place), or the place where a dangling link of the tree
// would create its file.
bool write_reaches_program_tree(std::string_view path);

}  // namespace tv::files
