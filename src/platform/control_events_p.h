#pragma once
// Runs a control's event handler inside the layer's one trap (handler_trap.h).
#include <string>
#include <string_view>

#include "platform/handler_trap.h"
#include "platform/window.h"

namespace vantaro {

inline std::string HandlerText(const Control& c, std::string_view event) {
  const Form& f = c.GetForm();
  const bool own = static_cast<const Control*>(&f) == &c;
  return HandlerText(f.Name(), own ? std::string_view("Form") : std::string_view(c.Name()), event);
}

// The names are taken before the handler runs: it may unload the form and free the control.
template <class Body>
bool Handle(const Control& c, std::string_view event, Body&& body) {
  const std::string where = HandlerText(c, event);
  return RunHandler([&] { return where; }, body);
}

}  // namespace vantaro
