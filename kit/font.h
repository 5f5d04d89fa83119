// A font by face, size in points, style bits and weight. Its GDI fonts are made
// per DPI while some window uses that DPI (FontUse), and deleted once none does.
#pragma once

#include <memory>
#include <string>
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

  // The GDI font some window uses at `dpi`; nullptr when none does.
  HFONT Handle(int dpi) const;

 private:
  friend class FontUse;
  // Made on the first use at a DPI, deleted with the last.
  HFONT Acquire(int dpi) const;
  void Release(int dpi) const;

  struct Made {
    int dpi;
    HFONT handle;
    int users;
  };
  std::string cName_;
  int nSize_;
  int nStyle_;
  int nWeight_;
  mutable std::vector<Made> made_;
};

using FontPtr = std::shared_ptr<TFont>;

// One window's use of a font at one DPI. Taking another lets go of the one
// before, after the new one is made, so a font the window keeps is not made anew.
class FontUse {
 public:
  FontUse() = default;
  ~FontUse() { Drop(); }
  FontUse(const FontUse&) = delete;
  FontUse& operator=(const FontUse&) = delete;

  // The GDI font of `font` at `dpi`; nullptr (and nothing held) without a font.
  HFONT Take(FontPtr font, int dpi);
  void Drop();

 private:
  FontPtr font_;
  int dpi_ = 0;
};

}  // namespace qm
