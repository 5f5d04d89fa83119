// The program's start and end.
#include <windows.h>

#include "app/form1.h"
#include "error/callchain.h"
#include "error/process_state.h"
#include "kit/application.h"
#include "kit/datasource.h"
#include "kit/new.h"
#include "table/dbcreate.h"

#ifdef QM_HAVE_ERRORSYS
#include "error/errorsys.h"
#endif
#ifdef QM_HAVE_ERRORFORM
#include "error/errorform.h"
#endif

namespace qm {

void Main() {
  QM_PROC("MAIN");
  Application.cTitle("Quilmoro");
  New<TForm1>(&Application)->Show();
  Application.Run();
}

namespace {

void StartUp() {
  RegisterTableDrivers();
#ifdef QM_HAVE_ERRORSYS
  ERRORSYS();
  HandlerUi ui;
#ifdef QM_HAVE_ERRORFORM
  ui.showError = [](const std::string& message, const std::vector<std::string>& options) {
    return SHOWERROR(message, options);
  };
#endif
  ui.infoBox = [](const std::string& text) { Application.MsgInfo(text); };
  ui.closeDataSources = [] { DATASOURCECLOSEALL(); };
  SetHandlerUi(std::move(ui));
#endif
}

}  // namespace
}  // namespace qm

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  qm::StartUp();
  qm::Main();
  qm::CloseAllTables();
  return qm::ERRORLEVEL();
}
