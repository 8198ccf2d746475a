#pragma once

#include <QIcon>

namespace csa {

// The pictures of the formatting bar's commands, drawn so that they need no icon theme or symbol font.
enum class FormatIcon { Cut, Copy, Paste, Undo, AlignLeft, AlignCenter, AlignRight, Bullets, FontColor };

QIcon formatIcon(FormatIcon kind);

} // namespace csa
