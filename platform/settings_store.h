// The per-user settings store: a tree of keys, each holding named, typed values. Key paths
// and value names compare without regard to case, so "software\Tarvenco" is the parent of
// "Software\Tarvenco\Vaelo" and both name the same branch.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

namespace vaelo::platform {

enum class ValueType { Number, String, Bytes };

struct SettingValue {
    ValueType type = ValueType::Number;
    std::uint32_t number = 0;
    std::u16string text;             // String: the units without the terminator
    std::vector<std::uint8_t> bytes;  // Bytes: exactly the stored bytes

    static SettingValue Number(std::uint32_t n) { return {ValueType::Number, n, {}, {}}; }
    static SettingValue String(std::u16string s) { return {ValueType::String, 0, std::move(s), {}}; }
    static SettingValue Bytes(std::vector<std::uint8_t> b) {
        return {ValueType::Bytes, 0, {}, std::move(b)};
    }
    // The size the value takes in the store: a string counts its terminator, two bytes a unit.
    std::size_t StoredSize() const;
    friend bool operator==(const SettingValue&, const SettingValue&) = default;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool KeyExists(const std::string& keyPath) const = 0;
    // nullopt when the key or the value is missing.
    virtual std::optional<SettingValue> Read(const std::string& keyPath,
                                             const std::string& name) const = 0;
    // Creates the key (and its parents) when missing. False when the value could not be kept.
    virtual bool Write(const std::string& keyPath, const std::string& name,
                       const SettingValue& value) = 0;
    // Holds the writes that follow until Commit, which keeps them all at once: the many
    // values saved at exit cost one write of the store, not one each. Without Hold every
    // write is kept at once. A checkpoint (toDisk false) need only outlive the program, not
    // the machine: the store may leave it to the system when it reaches the disk.
    virtual void Hold(bool toDisk = true) { (void)toDisk; }
    virtual bool Commit() { return true; }
};

// Keys and values in memory, in the order they were first written.
class MemorySettingsStore : public SettingsStore {
public:
    bool KeyExists(const std::string& keyPath) const override;
    std::optional<SettingValue> Read(const std::string& keyPath,
                                     const std::string& name) const override;
    bool Write(const std::string& keyPath, const std::string& name,
               const SettingValue& value) override;

    struct Value {
        std::string name;  // spelling of the first write
        SettingValue value;
    };
    struct Key {
        std::string path;  // spelling of the first write
        std::vector<Value> values;
    };
    const std::vector<Key>& Keys() const { return keys_; }
    void Clear();

protected:
    Key* FindKey(const std::string& keyPath);
    const Key* FindKey(const std::string& keyPath) const;
    // The place of the key in Keys(), made when missing, and a write to a key by its place: a
    // reader of many values under one key folds its path once.
    std::size_t KeyIndexFor(const std::string& keyPath);
    void WriteAt(std::size_t key, const std::string& name, const SettingValue& value);

private:
    std::vector<Key> keys_;
    // Every look-up goes through the folded spellings, so that reading a file of n values takes
    // time in proportion to n: the folded key path to its place in keys_ (ordered, so that the
    // keys under a path sit together), and for each key its folded value names to their places.
    std::map<std::string, std::size_t> keyIndex_;
    std::vector<std::unordered_map<std::string, std::size_t>> valueIndex_;
};

// Folds ASCII letters to lower case and drops trailing backslashes, so that paths compare as
// the store compares them.
std::string FoldKeyPath(const std::string& path);
std::string FoldName(const std::string& name);

}  // namespace vaelo::platform
