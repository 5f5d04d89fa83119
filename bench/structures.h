// The two table structures the benchmarks create.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qm::bench {

struct Column {
  std::string name;
  char type;  // 'C' or 'N'
  int length;
  int decimals;
};

inline std::vector<Column> ChequeColumns() {
  return {{"chequera", 'N', 3, 0},    {"folio", 'N', 6, 0},     {"fecha", 'C', 10, 0},
          {"benefi", 'C', 50, 0},     {"concep1", 'C', 50, 0},  {"concep2", 'C', 50, 0},
          {"concep3", 'C', 50, 0},    {"importe", 'N', 12, 2},  {"mimporte", 'C', 20, 0},
          {"impletra", 'C', 250, 0},  {"mfecha", 'C', 11, 0},   {"fechalarga", 'C', 50, 0},
          {"cuenta", 'C', 200, 0},    {"status", 'C', 10, 0}};
}

// The widest table the format allows: 2046 character fields of 10 bytes.
inline std::vector<Column> WideColumns() {
  std::vector<Column> columns;
  for (int i = 1; i <= 2046; ++i) {
    char name[16];  // room for any int, which the compiler cannot rule out
    std::snprintf(name, sizeof name, "F%04d", i);
    columns.push_back({name, 'C', 10, 0});
  }
  return columns;
}

}  // namespace qm::bench
