// The program's start and end.
#include <windows.h>

#include "app/win32/form1.h"
#include "app/win32/startup.h"
#include "ground/callchain.h"
#include "ground/fatal.h"
#include "ground/process_state.h"
#include "kit/application.h"
#include "kit/new.h"
#include "table/slots.h"

namespace qm {

void Main() {
  QM_PROC("MAIN");
  Application.cTitle("Quilmoro");
  New<TForm1>(&Application)->Show();
  Application.Run();
}

}  // namespace qm

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // What the window procedures do not see (start-up, the end of the run)
  // takes the fatal path as well.
  try {
    qm::StartUp();
    qm::Main();
    qm::CloseAllTables();
  } catch (...) {
    qm::FatalException();
  }
  return qm::ERRORLEVEL();
}
