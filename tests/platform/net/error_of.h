#pragma once

#include "csa/data/errors.h"

#include <functional>

// The csa::Error that `action` throws: its message, or its code; empty when it throws none.
inline csa::Error errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const csa::Error& error) {
        return error;
    }
    return csa::Error(QString());
}

inline QString errorMessageOf(const std::function<void()>& action) {
    return errorOf(action).message();
}

inline QString errorCodeOf(const std::function<void()>& action) {
    return errorOf(action).code();
}
