/*
 * Builds and compares file names as plain text, with FullFileName also asking the file layer which
 * candidates exist. PrepareFileName supplies a missing extension, and FullFileName expects its
 * result, places it in a directory and then applies the separator, trim and case settings.
 * MemoFileName derives a sibling name from a data file's name. The splitting is shared through
 * SplitFileName, and the names built here are held to kMaxFileName by cutting.
 */
#include "table/file_name.h"

#include <cctype>

namespace qm {

namespace {

bool IsSeparator(char c, char dirSeparator) {
  return c == '\\' || c == '/' || c == ':' || c == dirSeparator;
}

std::string JoinDir(const std::string& dir, const std::string& name, char dirSeparator) {
  // A directory ending in a separator, the colon of "C:" included, gets no second one.
  if (dir.empty() || IsSeparator(dir.back(), dirSeparator)) return dir + name;
  return dir + dirSeparator + name;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void ApplyCase(std::string& s, int mode) {
  for (char& c : s) {
    // tolower and toupper are undefined for negative values, which a plain char above 127 can be.
    // Modes other than 1 and 2 change nothing.
    const auto u = static_cast<unsigned char>(c);
    if (mode == 1) c = static_cast<char>(std::tolower(u));
    if (mode == 2) c = static_cast<char>(std::toupper(u));
  }
}

}  // namespace

NameParts SplitFileName(const std::string& name, char dirSeparator) {
  NameParts parts;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (IsSeparator(name[i], dirSeparator)) cut = i + 1;
  }
  parts.dir = name.substr(0, cut);
  const std::string rest = name.substr(cut);
  const auto dot = rest.rfind('.');
  // The dot is sought after the directory, so "A.B\CUST" has no extension. A leading dot belongs
  // to the base: ".dbf" is all base.
  if (dot != std::string::npos && dot > 0) {
    parts.base = rest.substr(0, dot);
    parts.ext = rest.substr(dot);
  } else {
    parts.base = rest;
  }
  return parts;
}

std::string PrepareFileName(const std::string& given, const std::string& tableExtension,
                            const ProcessSettings& settings) {
  const NameParts parts = SplitFileName(given, settings.DirSeparator);
  // A name ending in a dot has "." as its extension and so gets none added.
  if (!parts.ext.empty() || !settings.DefExtension || tableExtension.empty()) {
    return given.substr(0, kMaxFileName);
  }
  std::string ext = tableExtension;
  if (ext[0] != '.') ext.insert(ext.begin(), '.');
  return (parts.dir + parts.base + ext).substr(0, kMaxFileName);
}

std::string FullFileName(const std::string& prepared, const ProcessSettings& settings,
                         FileLayer& files) {
  std::string name = prepared;
  const char sep = settings.DirSeparator;
  if (SplitFileName(prepared, sep).dir.empty() &&
      (!settings.Default.empty() || !settings.Path.empty())) {
    // The Default location is tried first and stays the answer when no Path directory has the
    // file, so a new file lands there.
    name = JoinDir(settings.Default, prepared, sep);
    if (!files.Exists(name)) {
      std::size_t start = 0;
      // Running up to and including the size ends the scan cleanly: the last piece sets start to
      // size + 1. For "A;;B" the pieces are "A", "" and "B", and the empty one is skipped.
      while (start <= settings.Path.size()) {
        std::size_t end = settings.Path.find(';', start);
        if (end == std::string::npos) end = settings.Path.size();
        const std::string dir = settings.Path.substr(start, end - start);
        if (!dir.empty() && files.Exists(JoinDir(dir, prepared, sep))) {
          name = JoinDir(dir, prepared, sep);
          break;
        }
        start = end + 1;
      }
    }
  }
  // This has to follow the search, which splits and joins with the configured separator; the split
  // below relies on backslashes.
  if (sep != '\\') {
    for (char& c : name) {
      if (c == sep) c = '\\';
    }
  }
  if (settings.TrimFileName || settings.FileCase != 0 || settings.DirCase != 0) {
    NameParts parts = SplitFileName(name, '\\');
    if (settings.TrimFileName) {
      parts.base = Trimmed(parts.base);
      parts.ext = Trimmed(parts.ext);
    }
    ApplyCase(parts.base, settings.FileCase);
    ApplyCase(parts.ext, settings.FileCase);
    ApplyCase(parts.dir, settings.DirCase);
    name = parts.dir + parts.base + parts.ext;
  }
  // A name for another OS code page would be translated here; the process
  // runs in one code page, so names pass unchanged.
  return name.substr(0, kMaxFileName);
}

std::string MemoFileName(const std::string& dataName, const std::string& ext, char dirSeparator) {
  const NameParts parts = SplitFileName(dataName, dirSeparator);
  // Returning here also guarantees a room of at least 1, so neither subtraction below can wrap.
  // For ".fpt" the room is 263 - 4 = 259.
  if (ext.size() >= kMaxFileName) return ext.substr(0, kMaxFileName);
  const std::string stem = parts.dir + parts.base;
  const std::size_t room = kMaxFileName - ext.size();
  // Uncut, it is the data file's name only when both have this extension.
  if (stem.size() <= room) return stem + ext;
  // A cut stem can end where the data file's extension began: one less then.
  std::string memo = stem.substr(0, room) + ext;
  if (SameFileName(memo, dataName)) memo = stem.substr(0, room - 1) + ext;
  return memo;
}

// Only the spelling is compared, byte by byte: "CUST.DBF" matches "cust.dbf", but a relative and a
// full path to one file differ.
bool SameFileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

}  // namespace qm
