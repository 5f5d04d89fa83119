// Data-source objects of the window layer, ended together by the error handler.
#pragma once

#include "kit/object.h"

namespace qm {

class TDataSource : public TObject {
 public:
  TDataSource();  // registers itself
  ~TDataSource() override;
  virtual void End() {}
};

// Ends every registered data source, the last registered first.
void DATASOURCECLOSEALL();

}  // namespace qm
