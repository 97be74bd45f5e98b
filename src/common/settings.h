#pragma once
// The per-user settings store: text values addressed by section and key under the
// application name. Section and key names match without regard to letter case.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vantaro {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string GetSetting(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = "") const = 0;
  virtual void SaveSetting(const std::string& section, const std::string& key, const std::string& value) = 0;
  virtual void DeleteSetting(const std::string& section, const std::string& key) = 0;
  virtual void DeleteSection(const std::string& section) = 0;
  // Every key of a section with its value, in the order they were first saved.
  virtual std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& section) const = 0;
};

// A store held in memory only, for tests and as the fallback when no file can be used.
class MemorySettingsStore : public SettingsStore {
 public:
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& defaultValue = "") const override;
  void SaveSetting(const std::string& section, const std::string& key, const std::string& value) override;
  void DeleteSetting(const std::string& section, const std::string& key) override;
  void DeleteSection(const std::string& section) override;
  std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& section) const override;

 protected:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  Section* FindSection(const std::string& section);
  const Section* FindSection(const std::string& section) const;
  std::vector<Section> sections_;
};

// Failed writes of the store. A store calls NoteSettingsWrite after each write to its file.
// The user hears of a failure once per run of failures (the next success ends the run)
// through the notice installed here, unless a SettingsWriteCheck is open: then the code that
// opened it tells the user itself, in place of its success notice.
void SetSettingsWriteNotice(std::function<void()> notice);
void NoteSettingsWrite(bool ok);
// Marks the user as told already (the start-up notice of an unreadable file).
void NoteSettingsFailureShown();

class SettingsWriteCheck {
 public:
  SettingsWriteCheck();
  ~SettingsWriteCheck();
  SettingsWriteCheck(const SettingsWriteCheck&) = delete;
  SettingsWriteCheck& operator=(const SettingsWriteCheck&) = delete;
  // True when no write of the store failed since the check was opened.
  bool Ok() const;

 private:
  uint64_t failuresAtStart_;
};

// A stored value that must be a number (a colour, a size, a switch): the stored text when it
// reads as one (a 32-bit whole number after rounding, or True/False), else `defaultValue`. The
// user is told of each damaged value once per run, in place of an error at every use of it.
std::string GetNumericSetting(const SettingsStore& store, const std::string& section, const std::string& key,
                              const std::string& defaultValue);

// The store the program uses; tests install their own. Never null: starts as a memory store.
SettingsStore& Settings();
// Installs a store (ownership passes); returns the previous one.
std::unique_ptr<SettingsStore> SetSettings(std::unique_ptr<SettingsStore> store);

}  // namespace vantaro
