#pragma once
// The per-user settings store as an INI file: "[Section]" lines and "key=value" lines.
// Names match without regard to letter case. Keys and values may hold any character: "\",
// "=", "[", "]", ";", "#", line breaks, control characters and leading or trailing blanks
// are written as escapes ("\\", "\=", "\n", "\x20", ...). Every change rewrites the file
// through a temporary file that is synced and renamed, so a crash never loses the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/settings.h"

namespace vantaro {

inline constexpr const char* kApplicationName = "Vantaro";

class IniSettingsStore : public MemorySettingsStore {
 public:
  // Reads the file when it exists; a missing file is an empty store.
  explicit IniSettingsStore(std::string path);
  const std::string& path() const { return path_; }
  // False when the last write failed (the values stay in memory). Every write also goes
  // to NoteSettingsWrite, which tells the user.
  bool lastWriteOk() const { return lastWriteOk_; }
  // The file exists but could not be read (no permission, too big, not a regular file, a
  // read error): the store starts empty and never writes the file.
  bool unreadable() const { return unreadable_; }
  // The start-up message for an unreadable file.
  std::string UnreadableNotice() const;

  void SaveSetting(const std::string& section, const std::string& key, const std::string& value) override;
  void DeleteSetting(const std::string& section, const std::string& key) override;
  void DeleteSection(const std::string& section) override;

  // The file's text for the current contents, and the reverse.
  std::string Serialize() const;
  void Parse(const std::string& text);

 private:
  void Write();
  std::string path_;
  bool lastWriteOk_ = true;
  bool unreadable_ = false;
};

inline constexpr uint64_t kMaxSettingsFileBytes = uint64_t{16} << 20;

// Escapes of one name or value, and the reverse (an unknown escape keeps its character).
std::string IniEscape(const std::string& s);
std::string IniUnescape(std::string_view s);

// The settings file: "Vantaro.ini" in $VANTARO_CONFIG, else $XDG_CONFIG_HOME/vantaro, else
// ~/.config/vantaro. The folder is created when missing.
std::string DefaultSettingsPath();

}  // namespace vantaro
