#include "app/startup.h"

#include "error/errorform.h"
#include "error/errorsys.h"
#include "kit/application.h"
#include "kit/datasource.h"
#include "table/dbcreate.h"

namespace qm {

void StartUp() {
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
