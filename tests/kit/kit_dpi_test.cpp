// A form moved to a monitor of another scale: WM_DPICHANGED as Windows sends it.
// Wine never sends it by itself, so the test does, to a form laid out like the
// program's main window and one laid out like its error window.
#include <gtest/gtest.h>

#include <vector>

#include "kit/dpi.h"
#include "tests/kit/kit_support.h"

namespace qm::kittest {
namespace {

// Edges, not sizes, so that they compare directly with a window rectangle; SetBounds takes a width
// and a height instead.
struct Design {
  TControl* control;
  RECT bounds;  // left, top, right, bottom at 96 DPI
};

// What Windows suggests: the outer rectangle scaled about its corner.
void SendDpiChanged(TForm* form, int from, int to) {
  // The top left corner stays and only width and height scale: from 96 to 144, an outer width of
  // 300 becomes 450.
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, to, from),
                 r.top + MulDiv(r.bottom - r.top, to, from)};
  // The new DPI goes in both words, one for each axis. SendMessageA returns only after the form
  // has handled the message, so the rectangle may live on this stack and callers can measure right
  // away.
  SendMessageA(form->Handle(), kWmDpiChanged, MAKEWPARAM(to, to),
               reinterpret_cast<LPARAM>(&suggested));
}

// Client area and every control at `dpi`: edges within a pixel of the design's,
// the form's font made for that DPI.
void ExpectLaidOutAt(TForm* form, const SIZE& client, const std::vector<Design>& controls,
                     int dpi) {
  SCOPED_TRACE(dpi);
  EXPECT_EQ(form->nDpi(), dpi);
  RECT c{};
  GetClientRect(form->Handle(), &c);
  EXPECT_EQ(c.right, Px(client.cx, dpi));
  EXPECT_EQ(c.bottom, Px(client.cy, dpi));
  for (const Design& d : controls) {
    const RECT r = Bounds(d.control->Handle());
    // One pixel of tolerance, because an edge rounded once can differ from a position and a size
    // rounded apart: at 144 DPI, 1 + 1 gives 2 + 2 = 4, but the edge 2 gives 3.
    EXPECT_NEAR(r.left, Px(d.bounds.left, dpi), 1);
    EXPECT_NEAR(r.top, Px(d.bounds.top, dpi), 1);
    EXPECT_NEAR(r.right, Px(d.bounds.right, dpi), 1);
    EXPECT_NEAR(r.bottom, Px(d.bounds.bottom, dpi), 1);
    // A negative height is the character height without internal leading. 8 points give -11 at 96
    // DPI and -16 at 144.
    EXPECT_EQ(FontHeight(d.control->Handle()), -MulDiv(8, dpi, 72));
  }
}

TEST(KitDpi, TheMainWindowsLayoutAndFontFollowTheScaleThereAndBack) {
  TButton* button = nullptr;
  TLabel* label = nullptr;
  auto* form = New<TTestForm>(&Application, [&](TTestForm& f) {
    f.SetBounds(100, 80, 254, 148);
    f.SetClientSize(246, 117);
    f.oFont(TFont::Create("MS Sans Serif", 8, 0, 400));
    f.Create();
    button = qm::New<TButton>(&f);
    button->SetBounds(40, 16, 158, 25);
    button->Create();
    label = qm::New<TLabel>(&f);
    label->SetBounds(8, 92, 230, 14);
    label->lAutoSize(false);
    label->Create();
  });
  // Stops the test here, since every later step takes 96 as the starting scale.
  ASSERT_EQ(form->nDpi(), 96) << "the test prefix runs at 96 DPI";
  // Right and bottom are the SetBounds values added up: 40 + 158 = 198 and 16 + 25 = 41 for the
  // button.
  const std::vector<Design> controls = {{button, {40, 16, 198, 41}}, {label, {8, 92, 238, 106}}};
  const SIZE client{246, 117};
  // Kept as a bare handle, to ask after the change whether the font still exists.
  const auto fontAt96 = SendMessageA(button->Handle(), WM_GETFONT, 0, 0);
  ExpectLaidOutAt(form, client, controls, 96);

  RECT before{};
  GetWindowRect(form->Handle(), &before);
  SendDpiChanged(form, 96, 144);
  ExpectLaidOutAt(form, client, controls, 144);
  const auto fontAt144 = SendMessageA(button->Handle(), WM_GETFONT, 0, 0);
  EXPECT_EQ(SendMessageA(label->Handle(), WM_GETFONT, 0, 0), fontAt144) << "one font per DPI";
  // GetObjectType returns 0 for a handle that is no longer a GDI object, so this proves the old
  // font was deleted.
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(fontAt96)), 0u)
      << "no window uses 96 DPI any more";
  RECT at144{};
  GetWindowRect(form->Handle(), &at144);
  EXPECT_EQ(at144.left, before.left) << "the suggested rectangle's corner";
  EXPECT_EQ(at144.top, before.top);
  // The real client area is now 369 pixels wide, yet the property still answers 246.
  EXPECT_EQ(form->nClientWidth(), 246) << "sizes read back as design values";
  EXPECT_EQ(form->nClientHeight(), 117);

  SendDpiChanged(form, 144, 96);
  ExpectLaidOutAt(form, client, controls, 96);
  RECT after{};
  GetWindowRect(form->Handle(), &after);
  // Exact, with no tolerance: rounding on the way up must not leave the window a pixel off on the
  // way back.
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "back to the size it had";
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(SendMessageA(label->Handle(), WM_GETFONT, 0, 0),
            SendMessageA(button->Handle(), WM_GETFONT, 0, 0))
      << "one font per DPI";
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(fontAt144)), 0u)
      << "no window uses 144 DPI any more";
  form->Close();
}

// The error window's closed and open heights, its anchored controls and the
// details view's own font at the new scale.
TEST(KitDpi, ADialogKeepsItsDesignHeightsAndAnchorsAtTheNewScale) {
  TMemo* message = nullptr;
  TButton* details = nullptr;
  TMemo* log = nullptr;
  auto* form = New<TTestForm>(&Application, [&](TTestForm& f) {
    f.nWidth(600);
    f.nHeight(140);
    f.nClientHeight(107);
    f.nBorderStyle(bsDialog);
    f.oFont(TFont::Create("MS Sans Serif", 8, 0, 400));
    f.Create();
    message = qm::New<TMemo>(&f);
    message->SetBounds(6, 8, 582, 60);
    message->nAnchors(akLeft | akTop | akRight);
    message->Create();
    details = qm::New<TButton>(&f);
    details->SetBounds(512, 75, 75, 25);
    details->nAnchors(akTop | akRight);
    details->Create();
    log = qm::New<TMemo>(&f);
    // Starts at 110, below the closed client height of 107, and ends at 260, within the open
    // height of 265.
    log->SetBounds(6, 110, 582, 150);
    log->oFont(TFont::Create("Courier New"));
    log->Create();
  });
  RECT outer{}, client{};
  GetWindowRect(form->Handle(), &outer);
  GetClientRect(form->Handle(), &client);
  // 588 is 6 + 582. The gap is measured because the width of 600 includes the frame, whose
  // thickness the system decides.
  const int rightGap = client.right - 588;  // the message box's distance to the right edge

  SendDpiChanged(form, 96, 144);
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.bottom, Px(107, 144));
  const RECT m = Bounds(message->Handle());
  EXPECT_NEAR(client.right - m.right, Px(rightGap, 144), 1) << "the anchored gap, scaled";
  const RECT d = Bounds(details->Handle());
  EXPECT_NEAR(d.right - d.left, Px(75, 144), 1);
  // The button ends at 512 + 75 = 587, one design pixel left of the message box, hence the extra
  // 1.
  EXPECT_NEAR(client.right - d.right, Px(rightGap + 1, 144), 1);
  // No size was given for this font, and 8 points are expected all the same.
  EXPECT_EQ(FontHeight(log->Handle()), -MulDiv(8, 144, 72));
  LOGFONTA lf{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(log->Handle(), WM_GETFONT, 0, 0)), sizeof(lf),
             &lf);
  EXPECT_STREQ(lf.lfFaceName, "Courier New") << "the control's own font, not the form's";

  // Heights are still set in design values after the change; the client area must come out scaled.
  form->nClientHeight(265);
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.bottom, Px(265, 144));
  // Closed again before the scale goes back, so that the outer height can be compared with the one
  // measured at the start.
  form->nClientHeight(107);
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.bottom, Px(107, 144));

  SendDpiChanged(form, 144, 96);
  RECT back{};
  GetWindowRect(form->Handle(), &back);
  EXPECT_EQ(back.right - back.left, outer.right - outer.left);
  EXPECT_EQ(back.bottom - back.top, outer.bottom - outer.top);
  // Back at 96 DPI the anchored edges must match the design exactly, with nothing left over from
  // the scaling.
  EXPECT_EQ(Bounds(message->Handle()).right, 588);
  EXPECT_EQ(Bounds(details->Handle()).left, 512);
  form->Close();
}

}  // namespace
}  // namespace qm::kittest
