// The payee table's structure, as DBCREATE takes it: the table the fixture
// benefis.hex lays out.
#pragma once

#include "ground/value.h"

namespace qm::test {

inline Value PayeeStructure() {
  return Value(List{Value(List{Value("numero"), Value("n"), Value(6), Value(0)}),
                    Value(List{Value("nombre"), Value("c"), Value(50), Value(0)})});
}

}  // namespace qm::test
