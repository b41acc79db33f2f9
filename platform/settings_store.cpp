/*
 * Keeps the settings tree in memory. keys_ holds each key with its values in first-write order,
 * keyIndex_ maps a folded key path to its place in keys_, and valueIndex_, kept parallel to keys_,
 * maps each key's folded value names to their places. Every lookup and write folds its inputs
 * first, so spellings that differ only in case reach the same entry, while the spelling written
 * first is the one kept.
 */
#include "platform/settings_store.h"

#include <utility>

namespace vaelo::platform {

std::size_t SettingValue::StoredSize() const {
    switch (type) {
        case ValueType::Number: return 4;
        // A string of 3 units stores (3 + 1) * 2 = 8 bytes, since the terminator counts as one
        // more two-byte unit.
        case ValueType::String: return (text.size() + 1) * 2;
        case ValueType::Bytes: return bytes.size();
    }
    return 0;
}

// Only ASCII A to Z are lowered; every other byte, UTF-8 sequences included, passes unchanged, so
// non-ASCII names still compare with case.
std::string FoldName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string FoldKeyPath(const std::string& path) {
    std::string out = FoldName(path);
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

const MemorySettingsStore::Key* MemorySettingsStore::FindKey(const std::string& keyPath) const {
    const auto found = keyIndex_.find(FoldKeyPath(keyPath));
    return found == keyIndex_.end() ? nullptr : &keys_[found->second];
}

MemorySettingsStore::Key* MemorySettingsStore::FindKey(const std::string& keyPath) {
    return const_cast<Key*>(std::as_const(*this).FindKey(keyPath));
}

std::size_t MemorySettingsStore::KeyIndexFor(const std::string& keyPath) {
    std::string folded = FoldKeyPath(keyPath);
    if (const auto found = keyIndex_.find(folded); found != keyIndex_.end()) return found->second;
    // The kept path keeps the caller's case but drops trailing backslashes as the folded one does,
    // so Keys() shows "a" for a first write to "a\\".
    std::string path = keyPath;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // The index entry, the key and its empty name map are added together, so positions in
    // keyIndex_ and valueIndex_ stay in step with keys_.
    keyIndex_.emplace(std::move(folded), keys_.size());
    keys_.push_back({path, {}});
    valueIndex_.emplace_back();
    return keys_.size() - 1;
}

void MemorySettingsStore::Clear() {
    keys_.clear();
    keyIndex_.clear();
    valueIndex_.clear();
}

bool MemorySettingsStore::KeyExists(const std::string& keyPath) const {
    // A key exists when it was written, or when a key under it was; the keys under a path
    // follow it in the ordered index.
    const std::string want = FoldKeyPath(keyPath);
    if (keyIndex_.count(want)) return true;
    const std::string below = want + '\\';
    // With only "a\b\c" stored, KeyExists("A\B") folds to "a\b" and finds "a\b\c" as the first
    // entry not below "a\b\". Its prefix matches, so the parent exists. The added backslash keeps
    // "a\bc" from matching.
    const auto next = keyIndex_.lower_bound(below);
    return next != keyIndex_.end() && next->first.compare(0, below.size(), below) == 0;
}

std::optional<SettingValue> MemorySettingsStore::Read(const std::string& keyPath,
                                                      const std::string& name) const {
    const auto key = keyIndex_.find(FoldKeyPath(keyPath));
    if (key == keyIndex_.end()) return std::nullopt;
    const auto& names = valueIndex_[key->second];
    const auto value = names.find(FoldName(name));
    if (value == names.end()) return std::nullopt;
    return keys_[key->second].values[value->second].value;
}

bool MemorySettingsStore::Write(const std::string& keyPath, const std::string& name,
                                const SettingValue& value) {
    WriteAt(KeyIndexFor(keyPath), name, value);
    return true;
}

void MemorySettingsStore::WriteAt(std::size_t key, const std::string& name, const SettingValue& value) {
    Key& k = keys_[key];
    // emplace adds the folded name only when absent. A later write spelled in another case finds
    // the existing place and replaces just the value, so Value::name keeps its first spelling.
    const auto [at, added] = valueIndex_[key].emplace(FoldName(name), k.values.size());
    if (added)
        k.values.push_back({name, value});
    else
        k.values[at->second].value = value;
}

}  // namespace vaelo::platform
