#pragma once
// The opaque colours that recur across the window. The drawing code turns
// them into the GUI toolkit's own colour form.

#include "usb/classes/usb_class.h"

namespace varnokt::palette {

inline constexpr Rgb kText{236, 239, 241};
inline constexpr Rgb kSecondary{120, 144, 156};
inline constexpr Rgb kValue{176, 190, 197};
inline constexpr Rgb kDim{45, 65, 90};
inline constexpr Rgb kAccent{30, 136, 229};
inline constexpr Rgb kLightBlue{100, 181, 246};
inline constexpr Rgb kTeal{0, 151, 167};
inline constexpr Rgb kGreen{129, 199, 132};
inline constexpr Rgb kRed{229, 57, 53};
inline constexpr Rgb kOrange{251, 140, 0};
inline constexpr Rgb kYellow{253, 216, 53};

inline constexpr Rgb kCardFill{30, 42, 58};
inline constexpr Rgb kPanelFill{24, 34, 46};
inline constexpr Rgb kWindowFill{18, 26, 36};
inline constexpr Rgb kInnerBoxFill{13, 20, 30};

}  // namespace varnokt::palette
