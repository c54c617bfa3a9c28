#pragma once
// What a browser asks a control before letting a page script it: the control must answer
// IObjectSafety, support "safe for untrusted callers" on IDispatch, and accept having that
// option enabled. A control that does not is never run for a page.
#include <optional>
#include <string>

#include "zel/com.h"

namespace zel::bridge {

// nullopt when the control may be scripted by a page; else the reason it may not.
std::optional<std::string> scriptingRefusal(IUnknown *control);

}  // namespace zel::bridge
