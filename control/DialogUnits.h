#pragma once
// Dialog units to pixels for a font, the way dialog templates are measured: horizontal
// units are a quarter of the font's average letter width, vertical ones an eighth of its
// height.
#include <QFontMetrics>
#include <QSize>

namespace zel::control {

inline QSize dialogUnitsToPixels(const QFontMetrics &metrics, int width, int height) {
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    return {(width * baseX + 2) / 4, (height * baseY + 4) / 8};
}

}  // namespace zel::control
