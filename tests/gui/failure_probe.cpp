// Starts as the program does and then meets a failure that the program itself
// cannot provoke, chosen by the first argument (or QM_PROBE_CASE, which the
// GUI driver can pass), when its button is pressed:
//   argument  DBCREATE with a structure that is not a list (one quit button);
//   guard     the same, and while the error window is open a timer raises a
//             second error (the guard's message box, then the end).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/win32/startup.h"
#include "ground/callchain.h"
#include "ground/process_state.h"
#include "kit/application.h"
#include "kit/new.h"
#include "table/dbcreate.h"
#include "table/slots.h"
#include "tests/gui/probe_form.h"

namespace {

std::string scenario;

void CreateWithBadStructure() { qm::DBCREATE(qm::Value("chequera.dbf"), qm::Value("x")); }

// Runs inside the error window's message loop.
void CALLBACK RaiseAgain(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  QM_PROC("TPROBE:RAISEAGAIN");
  CreateWithBadStructure();
}

class TProbe : public qm::gui::TProbeForm {
 public:
  TProbe() : TProbeForm("Failure probe", "Provoke", "Button1Click") {
    DefineMethod("Button1Click", [](qm::TObject*) {
      QM_PROC("TPROBE:BUTTON1CLICK");
      if (scenario == "guard") SetTimer(nullptr, 0, 200, RaiseAgain);
      CreateWithBadStructure();
    });
  }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* fromEnvironment = std::getenv("QM_PROBE_CASE");
  scenario = __argc > 1 ? __argv[1] : (fromEnvironment ? fromEnvironment : "");
  qm::StartUp();
  {
    QM_PROC("MAIN");
    qm::Application.cTitle("Quilmoro");
    qm::New<TProbe>(&qm::Application)->Show();
    qm::Application.Run();
  }
  qm::CloseAllTables();
  return qm::ERRORLEVEL();
}
