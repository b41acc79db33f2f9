// The one way the book tool writes a file it was asked for with -o. A reader of the file never
// sees half of it, and the tool never writes anywhere the user did not name:
// - "-" is standard output;
// - a path that is no regular file (a device, a FIFO) is written as it is, never replaced;
// - a regular file, or a new one, is replaced whole: the bytes go to a new file of a unique name
//   created beside it (never one that exists, never through a link), which takes the old file's
//   mode and is renamed over it once written;
// - a link the user named is followed to its target, which is then written by the same rules;
//   no other link is ever followed.
#pragma once

#include <string>
#include <string_view>

namespace vaelo::booktool {

// False with the reason in *error (naming the path) when the file could not be written whole;
// the file in place is then left as it was.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace vaelo::booktool
