#include "ground/error_codes.h"

namespace qm {

const char* GenericText(unsigned genCode) {
  switch (genCode) {
#define QM_GENERIC_TEXT(name, code, text) \
  case code: return text;
    QM_GENERIC_CODES(QM_GENERIC_TEXT)
#undef QM_GENERIC_TEXT
    default: return "";
  }
}

}  // namespace qm
