#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class QObject;

namespace csa {

// What the user sees of a long list while its parts arrive: the rows loaded so far and a way to cancel.
// Made at the first part, destroyed when the list is in (or the load stopped). User-interface thread only.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    // Shows the count of rows loaded so far and lets the screen paint them; throws csa::Abort once the
    // user asked to cancel.
    virtual void advance(qint64 rows) = 0;
    // While the next part is awaited: takes the user's cancel; throws csa::Abort once asked.
    virtual void wait() = 0;
};

using LoadProgressFactory = std::function<std::unique_ptr<LoadProgress>(QObject* form)>;

// Process-wide factory of the progress shown over `form`; without one (an empty factory) long lists load
// with no progress, their rows showing only once all are in.
void setLoadProgressFactory(LoadProgressFactory factory);
std::unique_ptr<LoadProgress> makeLoadProgress(QObject* form); // null without a factory

} // namespace csa
