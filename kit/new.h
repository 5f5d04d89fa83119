// New<T>(oParent): makes a form (owned by the application and laid out by its
// CreateForm(true)) or a control (owned by its parent form). Inside a form,
// write qm::New: the member TForm::New hides it.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "kit/application.h"
#include "kit/control.h"
#include "kit/form.h"

namespace qm {

// Forms: F's constructor gets `args`; oParent is the application, the owner
// form, or nullptr.
template <class F, class... Args, std::enable_if_t<std::is_base_of_v<TForm, F>, int> = 0>
F* New(TObject* oParent, Args&&... args) {
  F* form = Application.MakeForm<F>(std::forward<Args>(args)...);
  form->New(oParent);
  return form;
}

// Controls of a form.
template <class C, std::enable_if_t<std::is_base_of_v<TControl, C>, int> = 0>
C* New(TForm* oParent) {
  auto control = std::make_unique<C>(oParent);
  C* raw = control.get();
  oParent->AdoptControl(std::move(control));
  return raw;
}

}  // namespace qm
