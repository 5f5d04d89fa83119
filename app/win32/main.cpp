// The program's start and end.
#include <windows.h>

#include "app/win32/form1.h"
#include "app/win32/startup.h"
#include "ground/callchain.h"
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
  qm::StartUp();
  qm::Main();
  qm::CloseAllTables();
  return qm::ERRORLEVEL();
}
