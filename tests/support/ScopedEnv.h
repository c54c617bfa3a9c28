#pragma once
// Sets or unsets environment variables for the lifetime of the object.
#include <map>
#include <optional>
#include <string>

namespace zel::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    // A value of nullopt unsets the variable; the first value seen is restored.
    ScopedEnv &set(const std::string &name, const std::optional<std::string> &value);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace zel::test
