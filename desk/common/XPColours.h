#pragma once
// The colour rules of the flat button and the flat drop-down list, as plain functions.
// Adjustments work in hue-lightness-saturation space with components 0..255.
#include <QColor>

class QPalette;

namespace zel::desk {

// C + (255 - C) * p / 100, and C * (100 - p) / 100 (integer arithmetic).
int raiseComponent(int component, int percent);
int lowerComponent(int component, int percent);
// The colour with its lightness raised and its saturation lowered by the percentages.
QColor adjustColour(const QColor &colour, int raiseLightness, int lowerSaturation);

// The system colours the rules name, as the palette gives them.
struct SystemColours {
    QColor highlight;   // COLOR_HIGHLIGHT
    QColor darkShadow;  // COLOR_3DDKSHADOW
    QColor shadow;      // COLOR_BTNSHADOW
    QColor buttonFace;  // COLOR_BTNFACE
    QColor buttonText;  // COLOR_BTNTEXT
    QColor grayText;    // COLOR_GRAYTEXT
    QColor window;      // COLOR_WINDOW
    static SystemColours fromPalette(const QPalette &palette);
};

struct ButtonState {
    bool pressed = false;
    bool hovered = false;
    bool focused = false;
    bool isDefault = false;  // the dialog's default button
    bool disabled = false;
};

struct ButtonColours {
    QColor outline, fill, caption;
};

// The pressed, hovered, focused-or-default and other rows; a disabled button takes only
// the last two, with its caption grey.
ButtonColours buttonColours(const ButtonState &state, const SystemColours &system);

// The outer outline of the drop-down list: highlighted when focused, dropped down or
// hovered; the inner one is the window colour, or the button face when disabled.
QColor comboOutline(bool focused, bool droppedDown, bool hovered, const SystemColours &system);
QColor comboInnerOutline(bool disabled, const SystemColours &system);

}  // namespace zel::desk
