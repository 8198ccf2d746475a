/*
 * Runs a piece of work and lets no exception out: Abort ends it silently, while other exceptions
 * are shown through the current prompter.
 */
#include "csa/lib/guard.h"

#include "csa/data/errors.h"
#include "csa/lib/prompts.h"

#include <QDebug>

namespace csa {
namespace {

void showError(const QString& text) noexcept {
    // The prompter may throw as well, and an exception leaving a noexcept function would terminate
    // the program, so the text goes to the log instead.
    try {
        prompter().error(text);
    } catch (...) {
        qCritical().noquote() << "error display failed for:" << text;
    }
}

} // namespace

void guard(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (const Abort&) {
    } catch (const Error& error) {
        showError(error.message());
    } catch (const std::exception& error) {
        showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showError(QStringLiteral("Erro inesperado."));
    }
}

} // namespace csa
