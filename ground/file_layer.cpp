#include "table/file_layer.h"

namespace qm {

namespace {
FileLayer* current = nullptr;  // nullptr: the platform's layer
}

FileLayer& Files() { return current ? *current : PlatformFiles(); }

FileLayer* SetFiles(FileLayer* layer) {
  FileLayer* previous = &Files();
  current = layer;
  return previous;
}

}  // namespace qm
