// The settings store kept in one human-readable text file (docs/settings-file.md). Every write
// replaces the file atomically: the new text goes to a temporary file of this writer's own
// beside it, is flushed to disk and renamed over the old one, so a kill at any moment leaves
// the old or the new file, and two readers sharing the folder each bring in a whole file.
// Reading is forgiving: a damaged line is skipped and every other value is kept; the damaged
// file is copied aside (and the copy checked) before it is first overwritten, so nothing in it
// is lost for good. A file that exists but cannot be read is never written over.
#pragma once

#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace vaelo::platform {

class FileSettingsStore final : public MemorySettingsStore {
public:
    // Loads `path` when it exists. Problems found while reading are kept in Problems(). An
    // empty path is a store with no place on disk: it keeps its values in memory only.
    explicit FileSettingsStore(std::string path);
    // The store of this user at DefaultPath(), with a note in Report() when the environment
    // had to be worked around or there is no place to keep the settings. A quitting signal
    // while it is read ends the process at once (quit_at_once.h).
    static FileSettingsStore ForThisUser();

    // A value equal to the one stored is not written again.
    bool Write(const std::string& keyPath, const std::string& name,
               const SettingValue& value) override;
    void Hold(bool toDisk = true) override {
        held_ = true;
        toDisk_ = toDisk;
    }
    bool Commit() override;

    const std::string& Path() const { return path_; }
    // The first damaged lines of the file (at most kShownProblems), "FILE:LINE: what is wrong".
    const std::vector<std::string>& Problems() const { return problems_; }
    // Every damaged line, counted.
    std::size_t DamagedLines() const { return damagedLines_; }
    // False when the file exists but could not be read, or there is no place for it: the
    // store then runs on what it holds in memory and never writes the file.
    bool CanSave() const { return canSave_; }
    // What the user should hear about the settings at start, one line each: why the file
    // could not be read, that nothing is saved, the first damaged lines and their count.
    std::vector<std::string> Report() const;
    // Why the last write of the file failed; empty after a good one.
    const std::string& LastError() const { return lastError_; }

    static constexpr std::size_t kShownProblems = 5;
    // A larger file is no settings file: it is left alone and the reader runs on defaults.
    static constexpr std::size_t kMaxFileSize = 64u << 20;

    // The text form of a store, and its parser. The parser appends a message per bad line,
    // at most maxProblems of them, and counts every bad line in *badLines when given.
    // A UTF-8 byte order mark at the start is taken as no text.
    static std::string Format(const std::vector<Key>& keys);
    static std::vector<Key> Parse(const std::string& text, const std::string& fileName,
                                  std::vector<std::string>* problems,
                                  std::size_t maxProblems = static_cast<std::size_t>(-1),
                                  std::size_t* badLines = nullptr);

    // The settings file of this user: $XDG_CONFIG_HOME/Vaelo/settings.vreg, else
    // $HOME/.config/Vaelo/settings.vreg, else the home folder of the password database; empty
    // when none of them is an absolute path.
    static std::string DefaultPath(std::string* note = nullptr);
    // The same rule on given values (nullptr: not set), for a caller that knows them.
    static std::string PathFor(const char* xdgConfigHome, const char* home, const char* passwdHome,
                               std::string* note);

private:
    FileSettingsStore(std::string path, std::string note);
    bool Save(bool toDisk = true);
    // Reads the text into this store, as Parse describes.
    void ParseText(const std::string& text, const std::string& fileName, std::vector<std::string>* problems,
                   std::size_t maxProblems, std::size_t* badLines);
    bool KeepDamagedCopy(const std::string& target);

    std::string path_;
    std::vector<std::string> problems_;
    std::size_t damagedLines_ = 0;
    std::string unreadable_;  // why an existing file could not be read
    std::string note_;
    std::string lastError_;
    bool canSave_ = true;
    bool keepDamagedCopy_ = false;
    bool held_ = false;
    bool toDisk_ = true;      // the held writes are flushed to disk before the rename
    bool unflushed_ = false;  // the file in place was written without the flush
    bool dirty_ = false;
};

}  // namespace vaelo::platform
