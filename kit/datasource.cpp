#include "kit/datasource.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {
std::vector<TDataSource*>& Registered() {
  static std::vector<TDataSource*> sources;
  return sources;
}
}  // namespace

TDataSource::TDataSource() { Registered().push_back(this); }

TDataSource::~TDataSource() {
  auto& sources = Registered();
  sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

void DATASOURCECLOSEALL() {
  // A copy: ending a source may unregister it.
  std::vector<TDataSource*> sources = Registered();
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) (*it)->End();
}

}  // namespace qm
