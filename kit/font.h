// A font by face, size in points, style bits and weight.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "kit/object.h"

namespace qm {

constexpr int fsItalic = 1;
constexpr int fsUnderline = 2;
constexpr int fsStrikeOut = 4;

class TFont : public TObject {
 public:
  static std::shared_ptr<TFont> Create(std::string cName, int nSize = 8, int nStyle = 0,
                                       int nWeight = 400);
  TFont(std::string cName, int nSize, int nStyle, int nWeight);
  ~TFont() override;

  const std::string& cName() const { return cName_; }
  int nSize() const { return nSize_; }
  int nStyle() const { return nStyle_; }
  int nWeight() const { return nWeight_; }

  // The GDI font for a window at `dpi`, made on first use; one for each DPI in use.
  HFONT Handle(int dpi) const;
  // The same for the system's DPI.
  HFONT Handle() const;

 private:
  std::string cName_;
  int nSize_;
  int nStyle_;
  int nWeight_;
  mutable std::vector<std::pair<int, HFONT>> handles_;  // by DPI
};

using FontPtr = std::shared_ptr<TFont>;

}  // namespace qm
