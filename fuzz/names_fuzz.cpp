// The file-name rules: splitting, the extension added, placing by the Default
// and Path settings, the name conversions and the memo file's name, each
// checked against what the rules promise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "table/file_name.h"
#include "tests/support/memory_files.h"

namespace qm::fuzz {
namespace {

bool IsSeparator(char c, char sep) { return c == '\\' || c == '/' || c == ':' || c == sep; }

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

const char* const kExtensions[] = {".dbf", ".dbt", ".fpt", ".smt", "dbf", ".", ".tabla"};

void One(Input& in) {
  ProcessSettings s;
  s.DirSeparator = in.Bool() ? '\\' : in.Pick({'/', '\\', ':', '|', 'a'});
  s.DefExtension = in.Int(0, 3) != 0;
  s.TrimFileName = in.Bool();
  s.FileCase = in.Int(0, 3);
  s.DirCase = in.Int(0, 3);
  if (in.Bool()) s.Default = in.Text();
  if (in.Bool()) s.Path = in.Text();
  const std::string name = in.Text();

  const NameParts parts = SplitFileName(name, s.DirSeparator);
  if (parts.dir + parts.base + parts.ext != name) Fail("split loses characters");
  if (!parts.dir.empty() && !IsSeparator(parts.dir.back(), s.DirSeparator)) Fail("folder end");
  for (char c : parts.base + parts.ext) {
    if (IsSeparator(c, s.DirSeparator)) Fail("separator after the folder");
  }
  if (!parts.ext.empty() && (parts.ext[0] != '.' || parts.ext.find('.', 1) != std::string::npos || parts.base.empty())) {
    Fail("extension");
  }

  const std::string tableExt = in.Pick(kExtensions);
  const std::string prepared = PrepareFileName(name, tableExt, s);
  if (prepared.size() > kMaxFileName) Fail("prepared name too long");
  if (!parts.ext.empty() || !s.DefExtension) {
    if (prepared != name.substr(0, kMaxFileName)) Fail("name changed although it had an extension");
  } else {
    const std::string ext = tableExt[0] == '.' ? tableExt : "." + tableExt;
    if (prepared != (parts.dir + parts.base + ext).substr(0, kMaxFileName)) Fail("extension added");
  }

  test::MemoryFiles files;
  if (in.Bool()) files.files[in.Text()] = {};
  const std::string full = FullFileName(prepared, s, files);
  if (full.size() > kMaxFileName) Fail("full name too long");
  if (s.Default.empty() && s.Path.empty() && s.DirSeparator == '\\' && !s.TrimFileName &&
      s.FileCase == 0 && s.DirCase == 0 && full != prepared) {
    Fail("neutral settings changed the name");
  }

  // The memo file beside a data file: never the data file's own name.
  const std::string memoExt = in.Pick({".dbt", ".fpt", ".smt"});
  const std::string memo = MemoFileName(full, memoExt, s.DirSeparator);
  if (memo.size() > kMaxFileName) Fail("memo name too long");
  const NameParts dataParts = SplitFileName(full, s.DirSeparator);
  if (Lower(dataParts.ext) != memoExt && Lower(memo) == Lower(full)) {
    Fail("memo name is the data name: [" + full + "] " + std::string(1, s.DirSeparator));
  }
  if ((dataParts.dir + memoExt).size() <= kMaxFileName &&
      memo.compare(memo.size() - memoExt.size(), memoExt.size(), memoExt) != 0) {
    Fail("memo extension cut off");
  }
}

}  // namespace
}  // namespace qm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qm::fuzz::Input in(data, size);
  qm::fuzz::One(in);
  return 0;
}
