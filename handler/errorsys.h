// The process-wide error handler and the "Error.log" it writes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ground/record.h"

namespace qm {

// What the handler needs of the window layer; the program installs the real
// ones at start-up, tests their own.
struct HandlerUi {
  // The modal error window: answers the chosen place in `options`, or 0.
  std::function<int(const std::string& message, const std::vector<std::string>& options)> showError;
  // Information message box captioned with the application's title.
  std::function<void(const std::string& text)> infoBox;
  // Ends every data source of the window layer.
  std::function<void()> closeDataSources;
};
void SetHandlerUi(HandlerUi ui);

// Installs the handler; run once at start-up.
void ERRORSYS();
Value XSERROR(const ErrorPtr& e);
std::string ERRORMESSAGE(const ErrorPtr& e);
std::string ARGUMENTS(const ErrorPtr& e);
bool LOGERROR(const ErrorPtr& e);

}  // namespace qm
