#pragma once

#include <QByteArrayView>

namespace csa::detail {

// Whether the bytes are well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF, no stray or missing continuation bytes. Runs of ASCII are checked eight bytes at a time.
bool isValidUtf8(QByteArrayView bytes);

} // namespace csa::detail
