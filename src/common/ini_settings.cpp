#include "common/ini_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/vb.h"

namespace vantaro {

namespace {

const char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string IniEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const bool edge = i == 0 || i + 1 == s.size();
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '=': out += "\\="; break;
      case '[': out += "\\["; break;
      case ']': out += "\\]"; break;
      case ';': out += "\\;"; break;
      case '#': out += "\\#"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F || (c == ' ' && edge)) {
          out += "\\x";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out;
}

std::string IniUnescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const auto hex = [](char h) -> int {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    const char e = s[++i];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'x':
        if (i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
          out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
          i += 2;
        } else {
          out.push_back('x');
        }
        break;
      default: out.push_back(e); break;
    }
  }
  return out;
}

IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {
  // The temporary copies a killed run left beside the file.
  const size_t slash = path_.rfind(kPathSeparator);
  if (slash != std::string::npos) RemoveStaleTemporaries(path_.substr(0, slash ? slash : 1), path_.substr(slash + 1));
  // A settings file above 16 MB is not ours: start empty rather than exhaust memory.
  ReadStatus status = ReadStatus::Ok;
  if (auto text = ReadFileText(path_, kMaxSettingsFileBytes, &status)) Parse(*text);
  // A file that is there but cannot be read still holds the user's settings: the program
  // runs on defaults and never writes over it.
  unreadable_ = status != ReadStatus::Ok && status != ReadStatus::Missing;
}

std::string IniSettingsStore::UnreadableNotice() const {
  return "The settings file " + path_ +
         " exists but cannot be read. The program runs with its default settings and leaves the file as it is; "
         "changes made now are not saved.";
}

std::string IniSettingsStore::Serialize() const {
  std::string out;
  for (const auto& s : sections_) {
    if (!out.empty()) out += "\n";
    out.push_back('[');
    out += IniEscape(s.name);
    out += "]\n";
    for (const auto& [k, v] : s.entries) {
      out += IniEscape(k);
      out.push_back('=');
      out += IniEscape(v);
      out.push_back('\n');
    }
  }
  return out;
}

namespace {

// The places of the names read so far (the sections, or the keys of one section), found by a
// hash of the name without regard to letter case: every line finds its section and its
// earlier copy at once, so the reading is linear in the file however many keys it holds.
class NameIndex {
 public:
  // The place stored for `name`, or `fresh`, stored now for it. `nameAt(place)` gives the
  // name at a place stored earlier.
  template <typename NameAt>
  uint32_t FindOrAdd(std::string_view name, uint32_t fresh, const NameAt& nameAt) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const uint32_t tag = Hash(name) | 0x80000000u;  // 0 marks a free slot
    const size_t mask = slots_.size() - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.tag == 0) {
        slot = {tag, fresh};
        ++count_;
        return fresh;
      }
      if (slot.tag == tag && IEquals(nameAt(slot.place), name)) return slot.place;
    }
  }

 private:
  struct Slot {
    uint32_t tag = 0, place = 0;
  };
  static uint32_t Hash(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ull;
    // The multiplications move every byte into the high bits only: mix them down again.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
  }
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.tag == 0) continue;
      size_t i = s.tag & mask;
      while (slots_[i].tag != 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

constexpr uint32_t kNoSection = UINT32_MAX;

}  // namespace

void IniSettingsStore::Parse(const std::string& text) {
  sections_.clear();
  NameIndex sectionIndex;
  std::vector<NameIndex> keyIndex;  // one a section
  uint32_t current = kNoSection;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blanks around a line are layout; blanks inside names and values are escaped.
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    if (line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // The closing bracket is the first one not escaped.
      size_t close = std::string_view::npos;
      for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\') ++i;
        else if (line[i] == ']') { close = i; break; }
      }
      if (close == std::string_view::npos) continue;
      std::string name = IniUnescape(line.substr(1, close - 1));
      const auto fresh = static_cast<uint32_t>(sections_.size());
      current = sectionIndex.FindOrAdd(name, fresh, [this](uint32_t at) -> const std::string& {
        return sections_[at].name;
      });
      if (current == fresh) {
        sections_.push_back(Section{std::move(name), {}});
        keyIndex.emplace_back();
      }
      continue;
    }
    if (current == kNoSection) continue;
    size_t eq = std::string_view::npos;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\') ++i;
      else if (line[i] == '=') { eq = i; break; }
    }
    if (eq == std::string_view::npos) continue;
    std::string key = IniUnescape(line.substr(0, eq));
    std::string value = IniUnescape(line.substr(eq + 1));
    // A key given twice keeps its first place and takes the last value.
    auto& entries = sections_[current].entries;
    const auto fresh = static_cast<uint32_t>(entries.size());
    const uint32_t place = keyIndex[current].FindOrAdd(key, fresh, [&entries](uint32_t at) -> const std::string& {
      return entries[at].first;
    });
    if (place == fresh) entries.emplace_back(std::move(key), std::move(value));
    else entries[place].second = std::move(value);
  }
}

void IniSettingsStore::Write() {
  lastWriteOk_ = !unreadable_ && WriteFileAtomic(path_, Serialize(), 0600);
  NoteSettingsWrite(lastWriteOk_);
}

void IniSettingsStore::SaveSetting(const std::string& section, const std::string& key, const std::string& value) {
  // Saving what is already there costs no disk write, once the file holds what memory holds.
  if (const Section* s = lastWriteOk_ && !unreadable_ ? FindSection(section) : nullptr)
    for (const auto& [k, v] : s->entries)
      if (IEquals(k, key) && v == value) return;
  MemorySettingsStore::SaveSetting(section, key, value);
  Write();
}
void IniSettingsStore::DeleteSetting(const std::string& section, const std::string& key) {
  MemorySettingsStore::DeleteSetting(section, key);
  Write();
}
void IniSettingsStore::DeleteSection(const std::string& section) {
  MemorySettingsStore::DeleteSection(section);
  Write();
}

std::string DefaultSettingsPath() {
  namespace fs = std::filesystem;
  std::string folder;
  if (const char* c = std::getenv("VANTARO_CONFIG"); c && *c) {
    folder = c;
  } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
    folder = JoinPath(x, "vantaro");
  } else {
    const char* home = std::getenv("HOME");
    folder = JoinPath(JoinPath(home && *home ? home : ".", ".config"), "vantaro");
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  return JoinPath(folder, std::string(kApplicationName) + ".ini");
}

}  // namespace vantaro
