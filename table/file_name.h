// Turning the name a caller gives into the name the file layer opens.
#pragma once

#include <string>

#include "ground/file_layer.h"
#include "table/process_settings.h"

namespace qm {

constexpr std::size_t kMaxFileName = 263;

struct NameParts {
  std::string dir;  // up to and including the last separator
  std::string base;
  std::string ext;  // from the last dot on, "" for none
};

NameParts SplitFileName(const std::string& name, char dirSeparator);

// The name with the table's extension added when it has none (and
// DefExtension is on), at most 263 characters.
std::string PrepareFileName(const std::string& given, const std::string& tableExtension,
                            const ProcessSettings& settings);

// The prepared name placed by the Default and Path settings, then converted
// by the name settings: what reaches the operating system.
std::string FullFileName(const std::string& prepared, const ProcessSettings& settings,
                         FileLayer& files);

// The memo file's name beside the data file `dataName`: the extension replaced
// by `ext`, the base shortened where needed so that the whole stays within 263
// characters with `ext` complete, and never to the data file's own name unless
// both carry this extension.
std::string MemoFileName(const std::string& dataName, const std::string& ext, char dirSeparator);

// The same file on Windows: equal but for the case of the letters.
bool SameFileName(const std::string& a, const std::string& b);

}  // namespace qm
