// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Contrast of text on its background as the web's accessibility guidelines
// measure it: 1 for equal colours up to 21 for black on white; body text
// needs at least 4.5.

#include <QColor>

#include <algorithm>
#include <cmath>

inline double relative_luminance(const QColor &color)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

inline double contrast(const QColor &a, const QColor &b)
{
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
