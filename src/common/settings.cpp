/*
 * Holds settings as text in memory and gives the program one current store, which can be exchanged
 * while it runs. Beside it stands one process-wide record of failed writes: stores report each
 * result to it, and it decides whether the notice runs or an open check leaves the telling to its
 * owner. Numeric reads work on top of either kind of store and fall back to the caller's default.
 */
#include "common/settings.h"

#include <set>
#include <tuple>

#include "common/ini_settings.h"
#include "common/services.h"
#include "common/variant.h"
#include "common/vb.h"

namespace vantaro {

MemorySettingsStore::Section* MemorySettingsStore::FindSection(const std::string& section) {
  for (auto& s : sections_)
    if (IEquals(s.name, section)) return &s;
  return nullptr;
}
const MemorySettingsStore::Section* MemorySettingsStore::FindSection(const std::string& section) const {
  for (const auto& s : sections_)
    if (IEquals(s.name, section)) return &s;
  return nullptr;
}

std::string MemorySettingsStore::GetSetting(const std::string& section, const std::string& key,
                                            const std::string& defaultValue) const {
  if (const Section* s = FindSection(section))
    for (const auto& [k, v] : s->entries)
      if (IEquals(k, key)) return v;
  return defaultValue;
}

void MemorySettingsStore::SaveSetting(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = FindSection(section);
  // Adding a section may move the others in memory, so a Section pointer found earlier must not be
  // used after this.
  if (!s) s = &sections_.emplace_back(Section{section, {}});
  for (auto& [k, v] : s->entries)
    if (IEquals(k, key)) {
      // Overwriting in place keeps the entry's position and the spelling of its key from the first
      // save.
      v = value;
      return;
    }
  s->entries.emplace_back(key, value);
}

void MemorySettingsStore::DeleteSetting(const std::string& section, const std::string& key) {
  // A section whose last entry goes stays in the list, empty.
  if (Section* s = FindSection(section))
    std::erase_if(s->entries, [&](const auto& e) { return IEquals(e.first, key); });
}

void MemorySettingsStore::DeleteSection(const std::string& section) {
  std::erase_if(sections_, [&](const Section& s) { return IEquals(s.name, section); });
}

std::vector<std::pair<std::string, std::string>> MemorySettingsStore::GetAllSettings(const std::string& section) const {
  if (const Section* s = FindSection(section)) return s->entries;
  return {};
}

namespace {
std::unique_ptr<SettingsStore>& CurrentStore() {
  static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
  return store;
}

struct WriteFailures {
  uint64_t count = 0;
  bool told = false;  // the user knows of the current run of failures
  int openChecks = 0;
  std::function<void()> notice;
};
WriteFailures& Failures() {
  static WriteFailures f;
  return f;
}
}  // namespace

void SetSettingsWriteNotice(std::function<void()> notice) { Failures().notice = std::move(notice); }

void NoteSettingsWrite(bool ok) {
  auto& f = Failures();
  if (ok) {
    f.told = false;
    return;
  }
  // Counted before the early return, so an open check sees failures the user already knows of.
  // Fail, fail, success, fail counts 3 but runs the notice twice.
  ++f.count;
  if (f.told) return;
  f.told = true;
  if (f.openChecks == 0 && f.notice) f.notice();
}

void NoteSettingsFailureShown() { Failures().told = true; }

SettingsWriteCheck::SettingsWriteCheck() : failuresAtStart_(Failures().count) { ++Failures().openChecks; }
SettingsWriteCheck::~SettingsWriteCheck() { --Failures().openChecks; }
// The count never falls, so one failure keeps this false even after a later write succeeds.
bool SettingsWriteCheck::Ok() const { return Failures().count == failuresAtStart_; }

std::string GetNumericSetting(const SettingsStore& store, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
  std::string stored = store.GetSetting(section, key, defaultValue);
  // The conversion runs only for its exception; the text goes back as stored, not reformatted.
  try {
    (void)Variant(stored).Long();
    return stored;
  } catch (const std::exception&) {
  }
  // The stored text is part of the entry, so a different damaged value under the same key warns
  // again. It is entered before the box opens, so a read made while the box is up does not open a
  // second one.
  static std::set<std::tuple<std::string, std::string, std::string>> told;
  if (told.emplace(LCase(section), LCase(key), stored).second) {
    const auto* file = dynamic_cast<const IniSettingsStore*>(&store);
    const std::string shown = stored.size() > 60 ? stored.substr(0, 60) + "..." : stored;
    MsgBox("The setting " + key + " of section " + section + (file ? " in " + file->path() : std::string()) +
               " holds \"" + shown + "\", which is not a valid number. Its default, " + defaultValue +
               ", is used in its place.",
           vbOKOnly | vbExclamation, "Warning:");
  }
  return defaultValue;
}

SettingsStore& Settings() { return *CurrentStore(); }

std::unique_ptr<SettingsStore> SetSettings(std::unique_ptr<SettingsStore> store) {
  if (!store) store = std::make_unique<MemorySettingsStore>();
  // After the swap `store` holds the previous one; references from Settings() to it last only as
  // long as the caller keeps the result.
  std::swap(CurrentStore(), store);
  return store;
}

}  // namespace vantaro
