// Root of the window layer's objects: what an event names as its sender.
#pragma once

namespace qm {

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
};

}  // namespace qm
