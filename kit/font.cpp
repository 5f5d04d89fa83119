#include "kit/font.h"

#include <utility>

namespace qm {

std::shared_ptr<TFont> TFont::Create(std::string cName, int nSize, int nStyle, int nWeight) {
  return std::make_shared<TFont>(std::move(cName), nSize, nStyle, nWeight);
}

TFont::TFont(std::string cName, int nSize, int nStyle, int nWeight)
    : cName_(std::move(cName)), nSize_(nSize), nStyle_(nStyle), nWeight_(nWeight) {}

TFont::~TFont() {
  if (handle_) DeleteObject(handle_);
}

HFONT TFont::Handle() const {
  if (handle_) return handle_;
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  LOGFONTA lf{};
  // A negative height asks for the character height, which is what points measure.
  lf.lfHeight = -MulDiv(nSize_, pixelsPerInch, 72);
  lf.lfWeight = nWeight_;
  lf.lfItalic = (nStyle_ & fsItalic) ? TRUE : FALSE;
  lf.lfUnderline = (nStyle_ & fsUnderline) ? TRUE : FALSE;
  lf.lfStrikeOut = (nStyle_ & fsStrikeOut) ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, cName_.c_str(), LF_FACESIZE);
  handle_ = CreateFontIndirectA(&lf);
  return handle_;
}

}  // namespace qm
