#include "platform/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/file_replace.h"
#include "platform/quit_at_once.h"
#include "platform/utf.h"

namespace vaelo::platform {
namespace {

constexpr const char* kHeader =
    "; Vaelo settings: one value a line under its [key]. Types: number, string, bytes.\n";

const char kHex[] = "0123456789ABCDEF";

// Quoted text: printable characters as UTF-8; quote, backslash and control characters as
// escapes, so every line stays one line.
void AppendQuoted(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        const bool pair = u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u == '"' || u == '\\') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 0x20 || u == 0x7F || (u >= 0xD800 && u <= 0xDFFF)) {
            out += "\\u";
            for (int s = 12; s >= 0; s -= 4) out += kHex[(u >> s) & 0xF];
        } else {
            AppendUtf8(out, u);
        }
    }
    out += '"';
}

void AppendQuoted(std::string& out, const std::string& utf8) {
    AppendQuoted(out, FromUtf8(utf8).value_or(u"?"));
}

// Reads a quoted text at line[pos]; pos ends after the closing quote.
std::optional<std::u16string> ReadQuoted(const std::string& line, std::size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    ++pos;
    std::u16string out;
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            if (pos + 1 >= line.size()) return std::nullopt;
            const char e = line[pos + 1];
            if (e == '"' || e == '\\') {
                out += static_cast<char16_t>(e);
                pos += 2;
            } else if (e == 'u') {
                if (pos + 6 > line.size()) return std::nullopt;
                unsigned v = 0;
                for (int k = 0; k < 4; ++k) {
                    const char h = line[pos + 2 + k];
                    const char* at = std::strchr(kHex, h >= 'a' && h <= 'f' ? h - 32 : h);
                    if (!at || h == 0) return std::nullopt;
                    v = v * 16 + static_cast<unsigned>(at - kHex);
                }
                out += static_cast<char16_t>(v);
                pos += 6;
            } else {
                return std::nullopt;
            }
            continue;
        }
        auto cp = NextUtf8(line, pos);
        if (!cp) return std::nullopt;
        if (*cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((*cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((*cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(*cp);
        }
    }
    return std::nullopt;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Parses the part after "=": "number:N", "string:\"…\"" or "bytes:HH HH …".
std::optional<SettingValue> ParseValue(const std::string& rest) {
    const auto colon = rest.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string type = Trim(rest.substr(0, colon));
    const std::string payload = Trim(rest.substr(colon + 1));
    if (type == "number") {
        if (payload.empty() || payload.size() > 10) return std::nullopt;
        std::uint64_t n = 0;
        for (char c : payload) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        if (n > 0xFFFFFFFFu) return std::nullopt;
        return SettingValue::Number(static_cast<std::uint32_t>(n));
    }
    if (type == "string") {
        std::size_t pos = 0;
        auto text = ReadQuoted(payload, pos);
        if (!text || pos != payload.size()) return std::nullopt;
        return SettingValue::String(std::move(*text));
    }
    if (type == "bytes") {
        std::vector<std::uint8_t> bytes;
        std::istringstream in(payload);
        std::string tok;
        while (in >> tok) {
            if (tok.size() != 2) return std::nullopt;
            char* end = nullptr;
            const unsigned long v = std::strtoul(tok.c_str(), &end, 16);
            if (end != tok.c_str() + 2) return std::nullopt;
            bytes.push_back(static_cast<std::uint8_t>(v));
        }
        return SettingValue::Bytes(std::move(bytes));
    }
    return std::nullopt;
}

void MakeParents(const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

}  // namespace

std::string FileSettingsStore::Format(const std::vector<Key>& keys) {
    std::string out = kHeader;
    for (const Key& k : keys) {
        out += "\n[" + k.path + "]\n";
        for (const Value& v : k.values) {
            AppendQuoted(out, v.name);
            out += '=';
            switch (v.value.type) {
                case ValueType::Number:
                    out += "number:" + std::to_string(v.value.number);
                    break;
                case ValueType::String:
                    out += "string:";
                    AppendQuoted(out, v.value.text);
                    break;
                case ValueType::Bytes:
                    out += "bytes:";
                    for (std::size_t i = 0; i < v.value.bytes.size(); ++i) {
                        if (i) out += ' ';
                        out += kHex[v.value.bytes[i] >> 4];
                        out += kHex[v.value.bytes[i] & 0xF];
                    }
                    break;
            }
            out += '\n';
        }
    }
    return out;
}

std::vector<MemorySettingsStore::Key> FileSettingsStore::Parse(const std::string& text,
                                                               const std::string& fileName,
                                                               std::vector<std::string>* problems,
                                                               std::size_t maxProblems,
                                                               std::size_t* badLines) {
    FileSettingsStore store{std::string()};  // in memory only
    store.ParseText(text, fileName, problems, maxProblems, badLines);
    return store.Keys();
}

void FileSettingsStore::ParseText(const std::string& text, const std::string& fileName,
                                  std::vector<std::string>* problems, std::size_t maxProblems,
                                  std::size_t* badLines) {
    std::string currentKey;
    bool haveKey = false;
    constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);
    std::size_t key = kNoPlace;  // the place of currentKey, once it holds a value
    // Some editors put a byte order mark before the first key; it is no part of the text.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    std::string raw;
    std::size_t lineNo = 0, shown = 0;
    if (badLines) *badLines = 0;
    auto bad = [&](const std::string& why) {
        if (badLines) ++*badLines;
        if (problems && shown < maxProblems) {
            problems->push_back(fileName + ":" + std::to_string(lineNo) + ": " + why);
            ++shown;
        }
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // Trailing backslashes name the same key without them, so a key line of backslashes
            // only names no key at all: kept, it would be written back as "[]", which no read
            // accepts, and its values would be lost then.
            currentKey = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            if (line.back() != ']' || FoldKeyPath(currentKey).empty() || !FromUtf8(line)) {
                bad("damaged key line, its values are skipped");
                haveKey = false;
                continue;
            }
            haveKey = true;
            key = kNoPlace;
            continue;
        }
        if (!haveKey) {
            bad("value outside any usable key, skipped");
            continue;
        }
        std::size_t pos = 0;
        auto name = ReadQuoted(line, pos);
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (!name || pos >= line.size() || line[pos] != '=') {
            bad("damaged value line, skipped");
            continue;
        }
        auto value = ParseValue(line.substr(pos + 1));
        if (!value) {
            bad("damaged value of \"" + ToUtf8(*name) + "\", skipped");
            continue;
        }
        if (key == kNoPlace) key = KeyIndexFor(currentKey);
        WriteAt(key, ToUtf8(*name), *value);
    }
}

std::string FileSettingsStore::PathFor(const char* xdg, const char* home, const char* passwdHome,
                                       std::string* note) {
    const auto absolute = [](const char* p) { return p && p[0] == '/'; };
    // XDG: a relative path in XDG_CONFIG_HOME is invalid and ignored; unset or empty means
    // $HOME/.config.
    if (absolute(xdg)) return std::string(xdg) + "/Vaelo/settings.vreg";
    std::string said;
    if (xdg && *xdg)
        said = "XDG_CONFIG_HOME is not an absolute path (\"" + std::string(xdg) + "\"), so it is ignored";
    std::string base;
    if (absolute(home)) {
        base = home;
    } else if (absolute(passwdHome)) {
        // Without a usable HOME, the home folder the system keeps for this user.
        base = passwdHome;
        if (!said.empty()) said += "; ";
        said += std::string(home && *home ? "HOME is not an absolute path" : "HOME is not set") +
                ", so the home folder " + passwdHome + " is used";
    } else {
        if (!said.empty()) said += "; ";
        said += std::string(home && *home ? "HOME is not an absolute path" : "HOME is not set") +
                " and this user has no home folder on record, so there is no folder for the settings";
        if (note) *note = said;
        return {};
    }
    if (note) *note = said;
    return base + "/.config/Vaelo/settings.vreg";
}

std::string FileSettingsStore::DefaultPath(std::string* note) {
    const struct passwd* entry = ::getpwuid(::getuid());
    return PathFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), entry ? entry->pw_dir : nullptr,
                   note);
}

FileSettingsStore FileSettingsStore::ForThisUser() {
    std::string note;
    std::string path = DefaultPath(&note);
    // The reader's start: a quitting signal during the read ends it at once, with nothing
    // written (the store is made in place before the scope ends).
    QuitAtOnceScope quitAtOnce;
    return FileSettingsStore(std::move(path), std::move(note));
}

FileSettingsStore::FileSettingsStore(std::string path) : FileSettingsStore(std::move(path), {}) {}

FileSettingsStore::FileSettingsStore(std::string path, std::string note)
    : path_(std::move(path)), note_(std::move(note)) {
    if (path_.empty()) {
        canSave_ = false;
        return;
    }
    std::string text;
    std::string target;
    if (!WritableTarget(path_, target, &unreadable_)) {
        // What we could not read is still the user's: run on defaults and never write over it.
        canSave_ = false;
        return;
    }
    // Left by writers killed between writing and renaming; no later write would take them.
    RemoveDeadWritersTemporaries(target);
    // Non-blocking, so that a FIFO in the file's place is refused instead of waited on.
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;  // a first start: nothing stored yet
        unreadable_ = std::strerror(errno);
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            unreadable_ = std::strerror(errno);
        } else if (!S_ISREG(st.st_mode)) {
            unreadable_ = "it is not a regular file";
        } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize) {
            unreadable_ = "it is " + std::to_string(st.st_size) + " bytes, more than a settings file holds (" +
                          std::to_string(kMaxFileSize) + ")";
        } else {
            text.resize(static_cast<std::size_t>(st.st_size));
            std::size_t done = 0;
            for (;;) {
                if (done == text.size()) text.resize(done + 4096);  // the file grew meanwhile
                const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    unreadable_ = std::strerror(errno);
                    break;
                }
                if (n == 0) break;
                done += static_cast<std::size_t>(n);
                if (done > kMaxFileSize) {
                    unreadable_ = "it grew past the size a settings file holds";
                    break;
                }
            }
            text.resize(done);
        }
        ::close(fd);
    }
    if (!unreadable_.empty()) {
        // What we could not read is still the user's: run on defaults and never write over it.
        canSave_ = false;
        return;
    }
    ParseText(text, path_, &problems_, kShownProblems, &damagedLines_);
    keepDamagedCopy_ = damagedLines_ > 0;
}

std::vector<std::string> FileSettingsStore::Report() const {
    std::vector<std::string> lines;
    if (!note_.empty()) lines.push_back("vaelo: " + note_);
    if (!unreadable_.empty())
        lines.push_back(path_ + ": cannot be read (" + unreadable_ +
                        "); the reader runs on its defaults and leaves the file as it is, so "
                        "nothing is saved this time");
    else if (path_.empty())
        lines.push_back("vaelo: the reader runs on its defaults and nothing is saved this time");
    for (const auto& p : problems_) lines.push_back(p);
    if (damagedLines_ > 0)
        lines.push_back(path_ + ": " + std::to_string(damagedLines_) +
                        (damagedLines_ == 1 ? " damaged line" : " damaged lines") +
                        (damagedLines_ > problems_.size() ? " in all (the first " + std::to_string(problems_.size()) +
                                                                " above)"
                                                          : "") +
                        " skipped; the other settings are kept, and the file as it was is kept as " +
                        path_ + ".damaged when the settings are next saved");
    return lines;
}

bool FileSettingsStore::Write(const std::string& keyPath, const std::string& name,
                              const SettingValue& value) {
    // dirty_: the file is behind what is held in memory (a write is held, or the last one
    // failed), so even an unchanged value writes the file.
    if (Read(keyPath, name) == value && !keepDamagedCopy_ && !dirty_) return canSave_;
    MemorySettingsStore::Write(keyPath, name, value);
    dirty_ = true;
    if (held_) return canSave_;
    return Save();
}

bool FileSettingsStore::Commit() {
    held_ = false;
    const bool toDisk = toDisk_;
    toDisk_ = true;
    if (!dirty_) {
        // A checkpoint that nothing followed is flushed now, at the end of the run.
        if (toDisk && unflushed_ && canSave_) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                if (::fsync(fd) == 0) unflushed_ = false;
                ::close(fd);
            }
        }
        return canSave_;
    }
    return Save(toDisk);
}

bool FileSettingsStore::KeepDamagedCopy(const std::string& target) {
    // The lines we could not read are still in the old file: keep it whole beside the new one
    // before the new one takes its place. Only the user's own file gets here (WritableTarget).
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;  // gone meanwhile: nothing left to keep
        lastError_ = "cannot read " + path_ + " to keep a copy: " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            lastError_ = "cannot read " + path_ + " to keep a copy: " + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxFileSize) {
            lastError_ = path_ + " grew too large to keep a copy of";
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok && ReplaceFile(path_ + ".damaged", text, lastError_);
}

bool FileSettingsStore::Save(bool toDisk) {
    if (!canSave_) return false;
    MakeParents(path_);
    // Looked up at every save: the link may have been pointed elsewhere meanwhile.
    std::string target, why;
    if (!WritableTarget(path_, target, &why)) {
        lastError_ = path_ + ": " + why;
        return false;
    }
    if (keepDamagedCopy_) {
        if (!KeepDamagedCopy(target)) return false;  // tried again at the next save
        keepDamagedCopy_ = false;
    }
    if (!ReplaceFile(target, Format(Keys()), lastError_, toDisk)) return false;
    unflushed_ = !toDisk;
    dirty_ = false;
    lastError_.clear();
    return true;
}

}  // namespace vaelo::platform
