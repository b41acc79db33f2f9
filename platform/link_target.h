// Where a path the user named ends when the links it names are followed. Writers that replace a
// file through a new file and a rename must replace the target, not the link: a settings file
// kept elsewhere and linked into place stays where it is kept.
#pragma once

#include <string>

namespace vaelo::platform {

// Follows the link at `path` (and a link it names, and so on) to the first path that is no link;
// that path may not exist yet. Only the last part of each path is looked at: the folders on the
// way are the user's to name. False with the reason in *why (naming the path) on a loop of links
// or a link that cannot be read.
bool FollowLinks(const std::string& path, std::string& target, std::string* why);

}  // namespace vaelo::platform
