#include "kit/font.h"

#include <utility>

#include "kit/dpi.h"

namespace qm {

std::shared_ptr<TFont> TFont::Create(std::string cName, int nSize, int nStyle, int nWeight) {
  return std::make_shared<TFont>(std::move(cName), nSize, nStyle, nWeight);
}

TFont::TFont(std::string cName, int nSize, int nStyle, int nWeight)
    : cName_(std::move(cName)), nSize_(nSize), nStyle_(nStyle), nWeight_(nWeight) {}

TFont::~TFont() {
  for (const auto& [dpi, handle] : handles_) DeleteObject(handle);
}

HFONT TFont::Handle() const { return Handle(SystemDpi()); }

HFONT TFont::Handle(int dpi) const {
  for (const auto& [made, handle] : handles_) {
    if (made == dpi) return handle;
  }
  LOGFONTA lf{};
  // A negative height asks for the character height, which is what points measure.
  lf.lfHeight = -MulDiv(nSize_, dpi, 72);
  lf.lfWeight = nWeight_;
  lf.lfItalic = (nStyle_ & fsItalic) ? TRUE : FALSE;
  lf.lfUnderline = (nStyle_ & fsUnderline) ? TRUE : FALSE;
  lf.lfStrikeOut = (nStyle_ & fsStrikeOut) ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, cName_.c_str(), LF_FACESIZE);
  HFONT handle = CreateFontIndirectA(&lf);
  if (handle) handles_.emplace_back(dpi, handle);
  return handle;
}

}  // namespace qm
