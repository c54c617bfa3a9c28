/*
 * Sets or unsets environment variables through setenv and unsetenv, and the destructor puts back
 * each changed variable's value from before its first change, unsetting it if it was absent then.
 */
#include "tests/support/ScopedEnv.h"

#include <stdlib.h>

namespace zel::test {

namespace {
void apply(const std::string &name, const std::optional<std::string> &value) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
}
}  // namespace

ScopedEnv::~ScopedEnv() {
    for (const auto &[name, old] : saved_) apply(name, old);
}

ScopedEnv &ScopedEnv::set(const std::string &name, const std::optional<std::string> &value) {
    // Only the first set of a name saves the old value, so setting it twice still restores the
    // value from before this object.
    if (!saved_.count(name)) {
        const char *old = getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    apply(name, value);
    return *this;
}

}  // namespace zel::test
