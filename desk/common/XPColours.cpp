/*
 * Computes the colours of flat buttons and drop-down lists from a palette. fromPalette picks the
 * system colours, and buttonColours and the combo functions choose among them by state.
 * adjustColour derives tints by moving HSL lightness toward 255 and saturation toward 0.
 */
#include "desk/common/XPColours.h"

#include <QPalette>

namespace zel::desk {

// Moves the component the given percentage of the way to 255: 100 raised by 50% gives 100 + 155 *
// 50 / 100 = 177, truncated.
int raiseComponent(int component, int percent) { return component + (255 - component) * percent / 100; }

// Saturation 200 lowered by 66% gives 200 * 34 / 100 = 68.
int lowerComponent(int component, int percent) { return component * (100 - percent) / 100; }

QColor adjustColour(const QColor &colour, int raiseLightness, int lowerSaturation) {
    int h = 0, s = 0, l = 0;
    colour.getHsl(&h, &s, &l);
    // The achromatic hue of -1 that getHsl reports is passed on as 0.
    return QColor::fromHsl(h < 0 ? 0 : h, lowerComponent(s, lowerSaturation), raiseComponent(l, raiseLightness));
}

SystemColours SystemColours::fromPalette(const QPalette &p) {
    return {p.color(QPalette::Active, QPalette::Highlight),  p.color(QPalette::Active, QPalette::Shadow),
            p.color(QPalette::Active, QPalette::Dark),       p.color(QPalette::Active, QPalette::Button),
            p.color(QPalette::Active, QPalette::ButtonText), p.color(QPalette::Disabled, QPalette::Text),
            p.color(QPalette::Active, QPalette::Base)};
}

ButtonColours buttonColours(const ButtonState &state, const SystemColours &system) {
    // Pressed is tested before hovered, so a pressed button under the cursor takes the pressed
    // row; a disabled button skips both.
    if (!state.disabled && state.pressed)
        return {system.highlight, adjustColour(system.highlight, 50, 50), QColor(240, 240, 240)};
    if (!state.disabled && state.hovered)
        return {system.highlight, adjustColour(system.highlight, 80, 66), QColor(0, 0, 0)};
    const QColor caption = state.disabled ? system.grayText : system.buttonText;
    const QColor fill = adjustColour(system.buttonFace, 15, 0);
    // Focus and default share the dark-shadow outline; every other enabled or disabled button gets
    // the plain shadow.
    if (state.focused || state.isDefault) return {system.darkShadow, fill, caption};
    return {system.shadow, fill, caption};
}

QColor comboOutline(bool focused, bool droppedDown, bool hovered, const SystemColours &system) {
    return focused || droppedDown || hovered ? system.highlight : system.shadow;
}

QColor comboInnerOutline(bool disabled, const SystemColours &system) {
    return disabled ? system.buttonFace : system.window;
}

}  // namespace zel::desk
