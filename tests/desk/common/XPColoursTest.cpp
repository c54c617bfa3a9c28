// The flat controls' colour rules called directly, and the colours the widgets paint with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "WidgetTestSupport.h"
#include "desk/common/CXPButton.h"
#include "desk/common/CXPComboBox.h"
#include "desk/common/ControlId.h"
#include "desk/common/XPColours.h"

namespace {

using namespace zel::desk;

// Each role gets a different value, so an expectation that matches one role shows which role a
// colour rule picked.
SystemColours testColours() {
    SystemColours s;
    s.highlight = QColor(0, 120, 215);
    s.darkShadow = QColor(105, 105, 105);
    s.shadow = QColor(160, 160, 160);
    s.buttonFace = QColor(240, 240, 240);
    s.buttonText = QColor(0, 0, 0);
    s.grayText = QColor(109, 109, 109);
    s.window = QColor(255, 255, 255);
    return s;
}

TEST(XPColours, RaisingAndLoweringComponents) {
    EXPECT_EQ(raiseComponent(100, 50), 177);  // 100 + 155 * 50 / 100 = 177 (177.5 truncated)
    // Raising moves a component that percentage of the way to 255: 0 + 255 * 80 / 100 = 204, and
    // 255 has no room left to move.
    EXPECT_EQ(raiseComponent(0, 80), 204);
    EXPECT_EQ(raiseComponent(255, 80), 255);
    EXPECT_EQ(lowerComponent(200, 66), 68);  // keeps 34 %
    // Lowering keeps (100 - percent) % of the component: 200 * 50 / 100 = 100.
    EXPECT_EQ(lowerComponent(200, 50), 100);
    EXPECT_EQ(lowerComponent(7, 66), 2);  // 2.38 truncated
}

// Lightness is raised and saturation lowered with the component rules, and hue is kept: lightness
// 100 + 155 * 50 / 100 = 177, and saturation 200 * 50 / 100 = 100.
TEST(XPColours, AdjustingWorksOnLightnessAndSaturation) {
    const QColor base = QColor::fromHsl(200, 200, 100);
    const QColor c = adjustColour(base, 50, 50);
    EXPECT_EQ(c.hslHue(), 200);
    EXPECT_EQ(c.hslSaturation(), 100);
    EXPECT_EQ(c.lightness(), 177);
    // A grey has no hue; raising its lightness keeps it grey.
    const QColor grey = adjustColour(QColor(240, 240, 240), 15, 0);
    EXPECT_EQ(grey.red(), grey.blue());
    // 240 + 225 / 100 truncates to 242.
    EXPECT_EQ(grey.lightness(), 240 + 15 * 15 / 100);
}

TEST(XPColours, EachStateTakesItsRow) {
    const SystemColours s = testColours();
    const QColor face = adjustColour(s.buttonFace, 15, 0);
    struct Case {
        ButtonState state;
        QColor outline, fill, caption;
    };
    // Pressed wins over hovered, and both need the control enabled. Focus and being the default
    // only change the outline, to darkShadow. Every row that has no highlight fills with
    // buttonFace raised 15 % in lightness. The pressed caption is a fixed light grey, whatever the
    // system colours are.
    const Case cases[] = {
        {{.pressed = true}, s.highlight, adjustColour(s.highlight, 50, 50), QColor(240, 240, 240)},
        {{.pressed = true, .hovered = true}, s.highlight, adjustColour(s.highlight, 50, 50), QColor(240, 240, 240)},
        {{.hovered = true}, s.highlight, adjustColour(s.highlight, 80, 66), QColor(0, 0, 0)},
        {{.focused = true}, s.darkShadow, face, s.buttonText},
        {{.isDefault = true}, s.darkShadow, face, s.buttonText},
        {{}, s.shadow, face, s.buttonText},
        // Disabled never takes the pressed or hovered rows, and its caption is grey.
        {{.hovered = true, .disabled = true}, s.shadow, face, s.grayText},
        {{.pressed = true, .focused = true, .disabled = true}, s.darkShadow, face, s.grayText},
    };
    // Streaming i names the failing case, since all cases share these three expectations.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ButtonColours c = buttonColours(cases[i].state, s);
        EXPECT_EQ(c.outline, cases[i].outline) << i;
        EXPECT_EQ(c.fill, cases[i].fill) << i;
        EXPECT_EQ(c.caption, cases[i].caption) << i;
    }
}

TEST(XPColours, DropDownOutlines) {
    const SystemColours s = testColours();
    // Any one of the three flags turns the outer outline to highlight. With none set, it stays
    // shadow.
    EXPECT_EQ(comboOutline(false, false, false, s), s.shadow);
    EXPECT_EQ(comboOutline(true, false, false, s), s.highlight);
    EXPECT_EQ(comboOutline(false, true, false, s), s.highlight);
    EXPECT_EQ(comboOutline(false, false, true, s), s.highlight);
    EXPECT_EQ(comboInnerOutline(false, s), s.window);
    // The flag here switches the inner ring from window to buttonFace. In the widget test below,
    // disabling the box makes that same change.
    EXPECT_EQ(comboInnerOutline(true, s), s.buttonFace);
}

TEST(XPButtonWidget, PaintsTheColoursOfItsState) {
    QWidget dialog;
    dialog.resize(200, 100);
    auto *button = new CXPButton("OK", 236, &dialog);
    button->setGeometry(10, 10, 80, 30);
    dialog.show();
    // The id given to the constructor is how findWidget locates the button among the dialog's
    // children.
    EXPECT_EQ(findWidget(&dialog, 236), button);
    // Each call grabs afresh, so every check sees the button as painted in its current state.
    const auto painted = [&] {
        const QImage image = button->grab().toImage();
        return std::pair(image.pixel(0, 0), image.pixel(5, 5));  // outline, fill
    };
    // Expectations come from the button's own palette rather than testColours, because the widget
    // paints with whatever palette it has.
    const SystemColours system = SystemColours::fromPalette(button->palette());
    EXPECT_EQ(painted().first, (system.shadow).rgb());
    EXPECT_EQ(painted().second, (adjustColour(system.buttonFace, 15, 0)).rgb());

    // Sending the enter event directly sets the hover state without moving a real cursor.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(button->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->hovered());
    EXPECT_EQ(painted().first, (system.highlight).rgb());
    EXPECT_EQ(painted().second, (adjustColour(system.highlight, 80, 66)).rgb());

    button->setDown(true);
    // Pressed while hovered takes the pressed row, so only the fill changes to the stronger
    // highlight mix.
    EXPECT_EQ(painted().second, (adjustColour(system.highlight, 50, 50)).rgb());
    button->setDown(false);

    // Hovered and disabled: the other row, caption grey.
    button->setEnabled(false);
    // Disabled with hover still set falls back to the shadow outline, as in the disabled cases
    // above.
    EXPECT_EQ(button->colours().caption.rgb(), system.grayText.rgb());
    EXPECT_EQ(painted().first, (system.shadow).rgb());

    // A leave event clears hover, so the button does not stay hovered after the test.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->hovered());
}

TEST(XPComboBoxWidget, ShowsSevenItemsAndOutlinesByState) {
    QWidget dialog;
    dialog.resize(200, 100);
    auto *combo = new CXPComboBox(225, &dialog);
    combo->setGeometry(10, 10, 120, 24);
    for (int i = 0; i < 10; ++i) combo->addItem(QString::number(i));
    dialog.show();
    // Ten items are added, so the seven-item limit means the list must scroll.
    EXPECT_EQ(combo->maxVisibleItems(), 7);
    EXPECT_EQ(controlId(combo), 225);
    const SystemColours system = SystemColours::fromPalette(combo->palette());
    // Row 12 is the middle of the 24-pixel height. Column 0 is the outer outline and column 1 the
    // inner ring.
    EXPECT_EQ(combo->grab().toImage().pixel(0, 12), system.shadow.rgb());
    EXPECT_EQ(combo->grab().toImage().pixel(1, 12), system.window.rgb());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(combo->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(combo, &enter);
    EXPECT_EQ(combo->grab().toImage().pixel(0, 12), system.highlight.rgb());
    // Disabling turns the inner ring from window to buttonFace.
    combo->setEnabled(false);
    EXPECT_EQ(combo->grab().toImage().pixel(1, 12), system.buttonFace.rgb());
}

}  // namespace
