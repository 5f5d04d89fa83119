#include "fuzz/table_check.h"

#include <cctype>
#include <cmath>
#include <cstdint>

#include "ground/record.h"

namespace qm::fuzz {

namespace {

std::string Normalized(const std::string& name) {
  const std::size_t start = name.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  std::string kept = name.substr(start, 63);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  for (char& c : kept) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return kept;
}

double Whole(const Value& v) {
  const double n = std::trunc(v.Number());
  return n > 0 ? n : 0;
}

const Value& Member(const List& entry, std::size_t i) {
  static const Value nil;
  return i < entry.size() ? entry[i] : nil;
}

unsigned U16(const test::Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

bool EndsWithMemoExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext == ".dbt" || ext == ".fpt" || ext == ".smt";
}

}  // namespace

std::string WellFormed(const test::Seen& e) {
  if (e.severity != 2) return "severity";
  if (e.procName != "DBCREATE" || e.procLine != 0) return "routine";
  if (e.description != GenericText(e.genCode)) return "description";
  if (e.tries > 3) return "tries";
  if (e.subSystem == "DBCMD") {
    if (e.operation != "DBCREATE" || !e.fileName.empty() || e.osCode != 0 || e.flags != 0) {
      return "argument error fields";
    }
    if (e.genCode == 1 && (e.subCode == 1014 || e.subCode == 1015) && e.args.empty()) return "";
    if (((e.genCode == 17 && e.subCode == 1012) || (e.genCode == 18 && e.subCode == 1011)) &&
        e.args.size() == 1 && e.args[0].IsText()) {
      return "";
    }
    return "argument error codes";
  }
  const bool driver = e.subSystem == "DBF" || e.subSystem == "DBFFPT" ||
                      e.subSystem == "DBFBLOB" || e.subSystem == "DBFNTX";
  if (!driver) return "subsystem " + e.subSystem;
  if (!e.operation.empty() || !e.args.empty()) return "driver error operation or arguments";
  if (e.genCode == 20 && e.subCode == 1004) {
    if (e.osCode == 0) return "create error without an OS code";
    if (e.flags != (kCanRetry | kCanDefault) && e.flags != kCanDefault) return "create error flags";
    return "";
  }
  if (e.genCode == 20 && e.subCode == 1022) {
    return e.osCode == 0 && e.flags == kCanDefault ? "" : "empty structure fields";
  }
  // The descriptors' short write, and a flush or close the system refused,
  // offer what a failed create does.
  if (e.genCode == 24 && e.subCode == 1011 && e.flags == (kCanRetry | kCanDefault)) {
    return e.osCode != 0 ? "" : "write error without an OS code";
  }
  if (e.flags != 0) return "flags";
  if (e.genCode == 20 && (e.subCode == 1020 || e.subCode == 1021) && e.osCode == 0) return "";
  if (e.genCode == 24 && e.subCode == 1011 && e.osCode != 0) return "";
  if (e.genCode == 30 && e.subCode == 0) return "";
  return "driver error codes";
}

std::string CheckFile(const std::string& name, const test::Bytes& b, const List& structure) {
  if (EndsWithMemoExtension(name) && b.size() == 512) return "";
  if (b.size() < 35) return "too short for a table";
  const unsigned headerLength = U16(b, 8);
  const unsigned recordLength = U16(b, 10);
  if (b.size() != headerLength + 1u) return "length is not header length + 1";
  if (b[headerLength] != 0x20) return "no trailing blank";
  if (b[4] | b[5] | b[6] | b[7]) return "records in a new table";
  const bool second = b[0] == 0x30 || b[0] == 0x31;
  const unsigned tail = second ? 1 : 2;
  if ((headerLength - 32 - tail) % 32 != 0) return "header length";
  const std::size_t n = (headerLength - 32 - tail) / 32;
  if (n != structure.size()) return "field count";
  const std::size_t end = 32 + 32 * n;
  if (b[end] != 0x0D || (!second && b[end + 1] != 0x00)) return "terminator";
  unsigned sum = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* d = &b[32 + 32 * i];
    const List& entry = structure[i].Items();
    const std::string want = Normalized(Member(entry, 0).Text()).substr(0, 10);
    for (std::size_t k = 0; k < 11; ++k) {
      const char c = k < want.size() ? want[k] : '\0';
      if (static_cast<char>(d[k]) != c) return "name of field " + std::to_string(i + 1);
    }
    const char letter = static_cast<char>(d[11]);
    const bool wide = letter == 'C' || letter == 'Q' || letter == 'V';
    const std::string& type = Member(entry, 1).Text();
    const char asked = type.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
    // The null-flags column keeps only the low 8 bits of its length in the
    // descriptor; its record bytes are the whole length.
    const unsigned bytes = wide ? d[16] | (d[17] << 8)
                           : letter == '0' ? static_cast<unsigned>(Whole(Member(entry, 2)))
                                           : d[16];
    sum += bytes;
    if ((asked == 'C' || asked == 'N' || asked == 'F') && letter != asked) return "type of field " + std::to_string(i + 1);
    if (asked == 'C' && bytes != Whole(Member(entry, 2))) return "length of field " + std::to_string(i + 1);
    if ((asked == 'N' || asked == 'F') &&
        (bytes != Whole(Member(entry, 2)) ||
         d[17] != (static_cast<unsigned>(Whole(Member(entry, 3))) & 0xFF))) {
      return "size of field " + std::to_string(i + 1);
    }
  }
  if (sum != recordLength) return "record length";
  return "";
}

bool HasEmptyName(const List& structure) {
  for (const Value& entry : structure) {
    if (Normalized(Member(entry.Items(), 0).Text()).empty()) return true;
  }
  return false;
}

}  // namespace qm::fuzz
