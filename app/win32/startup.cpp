#include "app/win32/startup.h"

#include "handler/win32/errorform.h"
#include "handler/errorsys.h"
#include "kit/application.h"
#include "kit/datasource.h"
#include "platform/files.h"
#include "table/registry.h"

namespace qm {

void StartUp() {
  InstallPlatformFiles();
  RegisterTableDrivers();
  ERRORSYS();
  HandlerUi ui;
  ui.showError = [](const std::string& message, const std::vector<std::string>& options) {
    return SHOWERROR(message, options);
  };
  ui.infoBox = [](const std::string& text) { Application.MsgInfo(text); };
  ui.closeDataSources = [] { DATASOURCECLOSEALL(); };
  SetHandlerUi(std::move(ui));
}

}  // namespace qm
