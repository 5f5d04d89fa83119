// The realised font: at this machine's display scale, every text of the main window and
// of the error window, in each of the nine languages, fits its control when measured with
// the font the control really draws with: its WM_GETFONT selected into its own DC, the
// face and height GDI realised for it (GetTextFace, GetTextMetrics) and the text's extent
// (GetTextExtentPoint32). On Windows "MS Sans Serif" is a raster font with a few sizes, so
// the font drawn at 120 to 192 DPI is not the one asked for: the realised face and height
// are printed, and a picture of both windows (PrintWindow) is saved: beside the bundle's
// report (the folder run-tests.exe names in QM_REPORT_FILES), else in the working folder.
// The windows are the program's own, made in this process by its classes and its command
// (another process cannot select a control's font); the error window is the one a folder
// named "chequera.dbf" brings up, in the language of the thread's locale, as the program's.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/form1.h"
#include "app/win32/startup.h"
#include "ground/lt.h"
#include "ground/text_ids.h"
#include "handler/win32/errorform.h"
#include "kit/application.h"
#include "kit/new.h"
#include "tests/gui/driver.h"
#include "tests/gui/machine.h"
#include "tests/gui/program_windows.h"
#include "tests/support/expected_texts.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
void PrintTo(const LanguageTexts& texts, std::ostream* os) { *os << "language " << texts.language; }
}  // namespace qm::test

namespace qm::gui {
namespace {

const std::vector<std::string> kStatusTexts = {
    "Status.", "Generando archivo de chequeras...", "Generando archivo de beneficiarios...",
    "Generando archivo de cheques...", "Proceso terminado..."};

// Where the pictures go: the folder run-tests.exe keeps for the report, else the folder
// the test was started in.
std::filesystem::path PicturesFolder() {
  const wchar_t* files = _wgetenv(L"QM_REPORT_FILES");
  return files && *files ? std::filesystem::path(files) : std::filesystem::current_path();
}
const std::filesystem::path kPictures = PicturesFolder();

// A text as a control draws it on one line: "&" marks an access key and takes no room.
std::string Drawn(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A DC of `hwnd` (its client area, or the whole window) with `font` selected.
class FontDc {
 public:
  FontDc(HWND hwnd, HFONT font, bool whole = false)
      : hwnd_(hwnd), dc_(whole ? GetWindowDC(hwnd) : GetDC(hwnd)) {
    old_ = SelectObject(dc_, font);
  }
  ~FontDc() {
    SelectObject(dc_, old_);
    ReleaseDC(hwnd_, dc_);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;

  std::string Face() const {
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc_, LF_FACESIZE, face);
    return face;
  }
  int Height() const {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc_, &tm);
    return tm.tmHeight;
  }
  SIZE Extent(const std::string& text) const {
    const std::string drawn = Drawn(text);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc_, drawn.c_str(), static_cast<int>(drawn.size()), &size);
    return size;
  }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ old_;
};

HFONT ControlFont(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
}

// What is printed of a control's realised font and of a text in it.
void Report(const std::string& where, const FontDc& dc, const std::string& text, SIZE size,
            int roomWidth, int roomHeight) {
  std::printf("%s: \"%s\" in %s %d px: %ldx%ld of %dx%d\n", where.c_str(), Drawn(text).c_str(),
              dc.Face().c_str(), dc.Height(), size.cx, size.cy, roomWidth, roomHeight);
}

// A caption fits a push button inside its 3-D edge and the default button's frame.
void ExpectFitsButton(const std::string& where, HWND button, const std::string& caption) {
  const FontDc dc(button, ControlFont(button));
  const SIZE size = dc.Extent(caption);
  const int frame = 2 * (GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYBORDER));
  Report(where, dc, caption, size, CaptionRoom(button), ClientRect(button).Height() - frame);
  EXPECT_LE(size.cx, CaptionRoom(button)) << where << ": " << caption;
  EXPECT_LE(size.cy, ClientRect(button).Height() - frame) << where << ": " << caption;
}

// One line fits a static control's client area.
void ExpectFitsLabel(const std::string& where, HWND label, const std::string& text) {
  const FontDc dc(label, ControlFont(label));
  const SIZE size = dc.Extent(text);
  const Rect room = ClientRect(label);
  Report(where, dc, text, size, room.Width(), room.Height());
  EXPECT_LE(size.cx, room.Width()) << where << ": " << text;
  EXPECT_LE(size.cy, room.Height()) << where << ": " << text;
}

// Lines fit a text box without scrolling: each inside the margins, all in its height.
void ExpectFitsTextBox(const std::string& where, HWND memo, const std::vector<std::string>& lines) {
  const FontDc dc(memo, ControlFont(memo));
  const LRESULT margins = SendMessageA(memo, EM_GETMARGINS, 0, 0);
  const int room = ClientRect(memo).Width() - LOWORD(margins) - HIWORD(margins);
  int height = 0;
  for (const std::string& line : lines) {
    const SIZE size = dc.Extent(line);
    Report(where, dc, line, size, room, ClientRect(memo).Height());
    EXPECT_LE(size.cx, room) << where << ": " << line;
    height += dc.Height();
  }
  EXPECT_LE(height, ClientRect(memo).Height()) << where << ": " << lines.size() << " lines";
}

// The caption fits the title bar between the window icon and the caption buttons, in
// the caption font of the window's DPI.
void ExpectFitsTitleBar(const std::string& where, HWND window, int dpi, int buttons) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // Windows 10 1607 and later give the metrics of any DPI; before, the system's.
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "SystemParametersInfoForDpi")));
  const BOOL got =
      forDpi ? forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)
             : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  ASSERT_TRUE(got);
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  {
    const FontDc dc(window, font, true);
    const std::string caption = Text(window);
    const SIZE size = dc.Extent(caption);
    const Rect outer = WindowRect(window);
    const Rect client = ClientRectOnScreen(window);
    const int room =
        client.Width() - GetSystemMetrics(SM_CXSMICON) - buttons * metrics.iCaptionWidth;
    Report(where + " title", dc, caption, size, room, client.top - outer.top);
    EXPECT_LE(size.cx, room) << where << ": \"" << caption << '"';
    EXPECT_LE(size.cy, client.top - outer.top) << where << ": \"" << caption << '"';
  }
  DeleteObject(font);
}

// The window as PrintWindow draws it (with what the desktop composes on Windows 8.1 and
// later), saved as a 24-bit BMP file. Wine's PrintWindow draws the client background
// alone, without the frame or the controls: there the window is copied off the screen.
bool SavePicture(HWND hwnd, const std::filesystem::path& path) {
  const Rect r = WindowRect(hwnd);
  const int width = r.Width(), height = r.Height();
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as a BMP file keeps its rows
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!bitmap || !memory) return false;
  HGDIOBJ old = SelectObject(memory, bitmap);
  constexpr UINT kRenderFullContent = 2;  // PW_RENDERFULLCONTENT, Windows 8.1
  const WindowsVersion v = Version();
  const bool full = v.major > 6 || (v.major == 6 && v.minor >= 3);
  bool printed = false;
  if (WineVersion()) {
    HDC window = GetWindowDC(hwnd);
    printed = BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY) != 0;
    ReleaseDC(hwnd, window);
  } else {
    printed = PrintWindow(hwnd, memory, full ? kRenderFullContent : 0) != 0;
  }
  GdiFlush();
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4d42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = file.bfOffBits + imageBytes;
  header.biSizeImage = imageBytes;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&header), sizeof(header));
  out.write(static_cast<const char*>(bits), imageBytes);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  std::printf("picture: %s\n", path.string().c_str());
  return printed && out.good();
}

// The error window once it is on the screen, else nullptr.
TErrorForm* ShownErrorForm() {
  TErrorForm* form = nullptr;
  for (TForm* f : Application.aForms()) {
    if (auto* e = dynamic_cast<TErrorForm*>(f)) form = e;
  }
  return form && IsWindowVisible(form->Handle()) ? form : nullptr;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = CrLfLines(text);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The language a primary language number stands for, for the output and the pictures.
std::string LanguageCode(unsigned language) {
  static const std::pair<unsigned, const char*> kCodes[] = {{3, "ca"},  {7, "de"},  {9, "en"},
                                                            {10, "es"}, {12, "fr"}, {16, "it"},
                                                            {22, "pt"}, {45, "eu"}, {86, "gl"}};
  for (const auto& [number, code] : kCodes) {
    if (number == language) return code;
  }
  return std::to_string(language);
}

std::string language;  // the language being looked at
bool errorWindowSeen = false;

// Looks at the error window from a timer while it runs modally: closed, then with its
// details open; then answers Ignore.
void CALLBACK LookAtTheErrorWindow(HWND, UINT, UINT_PTR timer, DWORD) {
  TErrorForm* form = ShownErrorForm();
  if (!form) return;
  KillTimer(nullptr, timer);
  errorWindowSeen = true;
  const std::string where = "error window (" + language + ")";
  ExpectFitsTitleBar(where, form->Handle(), form->nDpi(), 1);
  ExpectFitsTextBox(where + " message", form->oMemo1->Handle(), Lines(form->cMessage));
  const auto& controls = form->aControls();
  for (size_t i = 1; i + 2 < controls.size(); ++i) {
    ExpectFitsButton(where, controls[i]->Handle(), Text(controls[i]->Handle()));
  }
  const std::string details = LT(kTextDetails);
  ExpectFitsButton(where, form->oDetails->Handle(), details + " >>>");
  ExpectFitsButton(where, form->oDetails->Handle(), "<<< " + details);
  const std::string dpi = std::to_string(form->nDpi());
  EXPECT_TRUE(
      SavePicture(form->Handle(), kPictures / ("error-window-" + language + "-" + dpi + ".bmp")));
  PostMessageA(controls[controls.size() - 3]->Handle(), BM_CLICK, 0, 0);  // Ignore
}

class RealisedFont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartUp(); }  // the program's error handler and drivers
};

TEST_F(RealisedFont, EveryTextOfTheMainWindowFitsTheFontItIsDrawnWith) {
  auto* form = New<TForm1>(&Application);
  ASSERT_TRUE(form->HasWindow());
  form->Show();
  const std::string where = "main window at " + std::to_string(form->nDpi()) + " DPI";
  ExpectFitsTitleBar(where, form->Handle(), form->nDpi(), 3);
  ExpectFitsButton(where, form->oButton1->Handle(), "Crear archivos");
  ExpectFitsButton(where, form->oButton2->Handle(), "Reordenar archivos");
  for (const std::string& text : kStatusTexts)
    ExpectFitsLabel(where, form->oLabel1->Handle(), text);
  EXPECT_TRUE(SavePicture(form->Handle(),
                          kPictures / ("main-window-" + std::to_string(form->nDpi()) + ".bmp")));
  form->Close();
}

// The error window in each language, brought up by the program's own command. The
// texts' language is read once in a process, at the first text: one language a process
// (ctest runs each with its filter), chosen before that.
class RealisedFontInEachLanguage : public RealisedFont,
                                   public ::testing::WithParamInterface<test::LanguageTexts> {};

TEST_P(RealisedFontInEachLanguage, EveryTextOfTheErrorWindowFitsTheFontItIsDrawnWith) {
  const test::LanguageTexts& texts = GetParam();
  const LCID previous = GetThreadLocale();
  ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(texts.language, SUBLANG_DEFAULT), SORT_DEFAULT)));
  ASSERT_EQ(LT(kTextQuit), test::TextOf(texts.language, kTextQuit)) << "the language's own texts";
  language = LanguageCode(texts.language);
  {
    test::TempDir folder("realised-font");  // the current folder meanwhile
    std::filesystem::create_directory("chequera.dbf");
    auto* form = New<TForm1>(&Application);
    form->Show();
    errorWindowSeen = false;
    ASSERT_NE(SetTimer(nullptr, 0, 50, LookAtTheErrorWindow), 0u);
    form->Button1Click(form->oButton1);
    EXPECT_TRUE(errorWindowSeen);
    EXPECT_EQ(Text(form->oLabel1->Handle()), "Proceso terminado...");
    form->Close();
  }
  SetThreadLocale(previous);
}

INSTANTIATE_TEST_SUITE_P(Languages, RealisedFontInEachLanguage,
                         ::testing::ValuesIn(test::kLanguageTexts),
                         [](const ::testing::TestParamInfo<test::LanguageTexts>& info) {
                           return LanguageCode(info.param.language);
                         });

}  // namespace
}  // namespace qm::gui
