/*
 * Keeps one process-wide factory for LoadProgress objects; until one is set, makeLoadProgress
 * returns null and callers must allow for it.
 */
#include "csa/lib/load_progress.h"

namespace csa {
namespace {

LoadProgressFactory& installed() {
    static LoadProgressFactory factory;
    return factory;
}

} // namespace

void setLoadProgressFactory(LoadProgressFactory factory) {
    installed() = std::move(factory);
}

std::unique_ptr<LoadProgress> makeLoadProgress(QObject* form) {
    return installed() ? installed()(form) : nullptr;
}

} // namespace csa
