#pragma once

#include <QString>
#include <functional>

namespace csa {

// What one row of a CSA's history says, in the window's words: "Auditoria: Conforme → Não - Conforme".
// `event` is the row's letter (I, V, O, C, E), `before` and `after` its values; `verdictText` gives the
// catalog text of a verdict code ("CO", "NC").
QString historyChangeText(const QString& event, const QString& before, const QString& after,
                          const std::function<QString(const QString& code)>& verdictText);

} // namespace csa
