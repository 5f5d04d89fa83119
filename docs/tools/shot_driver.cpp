// Walks quilmoro.exe through the three pictures of the README: the main window,
// the error window after a failed "Crear archivos", and the same with its details
// open. The program starts in its own folder, as a double click starts it. Before
// each picture it writes "<step>.ready" (the window's outer rectangle) into the
// handshake folder and waits until the caller has written "<step>.done". Ends the
// program with the quit button and checks what a user would expect: exit code 1
// and an "Error.log" in the program's folder.
//
//   qm_shot_driver <quilmoro.exe, a Windows path> <handshake folder>
#include "tests/gui/driver.h"

#include <cstdio>
#include <string>

namespace {

using namespace qm::gui;

std::string g_handshake;

void WriteNote(const std::string& name, const std::string& text) {
  if (FILE* f = std::fopen((g_handshake + "\\" + name).c_str(), "wb")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

int Fail(const std::string& why) {
  WriteNote("failed", why + "\n");
  std::fprintf(stderr, "qm_shot_driver: %s\n", why.c_str());
  return 1;
}

// The caller takes its picture between our "ready" and its "done".
bool Pose(const std::string& step, HWND window) {
  const Rect r = WindowRect(window);
  char rect[96];
  std::snprintf(rect, sizeof(rect), "%d %d %d %d\n", r.left, r.top, r.Width(), r.Height());
  WriteNote(step + ".ready", rect);
  const std::string done = g_handshake + "\\" + step + ".done";
  return WaitUntil([&] { return GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES; },
                   60000);
}

HWND ButtonEndingWith(HWND parent, const std::string& tail) {
  for (HWND child : Children(parent)) {
    const std::string text = Text(child);
    if (text.size() >= tail.size() &&
        text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
      return child;
  }
  return nullptr;
}

// The first option button: the first child whose class is a button.
HWND FirstButton(HWND parent) {
  for (HWND child : Children(parent))
    if (_stricmp(ClassName(child).c_str(), "Button") == 0) return child;
  return nullptr;
}

int Run(const std::string& exe) {
  const std::size_t slash = exe.find_last_of('\\');
  if (slash == std::string::npos) return Fail("not a Windows path: " + exe);
  Program program(Program::InFolder{exe.substr(0, slash)}, exe);
  if (!program.Started()) return Fail("could not start " + exe);

  HWND main = program.WaitWindow("Modulo de cheques ");
  if (!main) return Fail("no main window");
  if (!WaitFocused(main)) return Fail("the main window never got the focus");
  if (!Pose("main", main)) return Fail("no picture of the main window");

  // A folder named like the first table stands in the way of its creation.
  if (!program.MakeFolder("chequera.dbf")) return Fail("could not make the folder chequera.dbf");
  HWND create = FindChild(main, "Crear archivos");
  if (!create) return Fail("no button \"Crear archivos\"");
  Click(create);
  HWND error = program.WaitWindow("Error");
  if (!error) return Fail("no error window");
  if (!WaitFocused(error)) return Fail("the error window never got the focus");
  if (!Pose("error", error)) return Fail("no picture of the error window");

  HWND details = ButtonEndingWith(error, " >>>");
  if (!details) return Fail("no details button");
  const std::string closed = Text(details);
  Click(details);
  const std::string open = "<<< " + closed.substr(0, closed.size() - 4);
  if (!WaitText(details, open)) return Fail("the details button never read \"" + open + "\"");
  if (!Pose("details", error)) return Fail("no picture of the details view");

  HWND quit = FirstButton(error);
  if (!quit) return Fail("no quit button");
  Click(quit);
  const auto code = program.WaitExit();
  if (!code) return Fail("the program did not end after quit");
  if (*code != 1) return Fail("exit code " + std::to_string(*code) + " after quit, not 1");
  if (!program.HasFile("Error.log")) return Fail("no Error.log in the program's folder");
  WriteNote("result", "exit code 1, Error.log written\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: qm_shot_driver <quilmoro.exe, a Windows path> <handshake folder>\n");
    return 2;
  }
  g_handshake = argv[2];
  return Run(argv[1]);
}
