#pragma once

namespace csa::layouts {

// Reads as the "Shown" column of a layout table.
inline constexpr bool hidden = false;

} // namespace csa::layouts
