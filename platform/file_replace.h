// How the settings file is replaced on disk. The new text goes to a file of this writer's own
// beside the target, `TARGET.PID.N.tmp`, is flushed and renamed over the target, so a kill at
// any moment leaves the old or the new file whole and two writers never share a temporary.
#pragma once

#include <string>

namespace vaelo::platform {

// Where the text for `path` goes. The path itself; or, when it is a link (a dotfile manager
// keeps the file elsewhere and links it into place), the file the link ends at, which must be
// the user's own regular file (or not exist yet): a link to anything else is never read,
// copied or written through. False with the reason in *why.
bool WritableTarget(const std::string& path, std::string& target, std::string* why);

// Writes `text` to a new file of its own, flushes it (unless !toDisk) and renames it to
// `target`; the target is untouched unless the whole text was written. The new file keeps the
// mode of the one it replaces (a file made read-only stays so); a new one is private (0600).
bool ReplaceFile(const std::string& target, const std::string& text, std::string& error,
                 bool toDisk = true);

// Removes the temporaries of `target` that a writer killed between writing and renaming left
// behind: those whose process is gone. A live writer's file, and any other name, stay.
void RemoveDeadWritersTemporaries(const std::string& target);

}  // namespace vaelo::platform
