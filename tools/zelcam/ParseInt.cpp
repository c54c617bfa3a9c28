/*
 * Reads text as a whole decimal int within [low, high], and leaves to untouched and returns false
 * on any failure.
 */
#include <string>

#include "Command.h"

namespace zel::tools {

bool parseInt(const std::string &text, int &to, int low, int high) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used != text.size() || value < low || value > high) return false;
        to = value;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace zel::tools
