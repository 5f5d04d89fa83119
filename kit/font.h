// A font by face, size in points, style bits and weight.
#pragma once

#include <memory>
#include <string>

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

  // The GDI font, made on first use for the screen's resolution.
  HFONT Handle() const;

 private:
  std::string cName_;
  int nSize_;
  int nStyle_;
  int nWeight_;
  mutable HFONT handle_ = nullptr;
};

using FontPtr = std::shared_ptr<TFont>;

}  // namespace qm
