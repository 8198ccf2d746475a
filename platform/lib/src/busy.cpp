/*
 * Collapses nested busy requests into one process-wide on/off state. ActiveShowAvi raises a depth
 * counter and DeactiveShowAvi lowers it, and listeners hear only the steps from 0 to 1 and from 1
 * to 0. Both functions and the BusyIndicator queries share one static BusyState. BusyProbe
 * registers itself as a listener for its own lifetime and records the transitions it hears.
 */
#include "csa/lib/busy.h"

#include <QDebug>
#include <algorithm>

namespace csa {
namespace {

struct BusyState {
    int depth = 0;
    int lastKind = 0;
    // QPointer turns null when the form is destroyed, so form() cannot return a dangling pointer.
    QPointer<QObject> form;
    QList<BusyListener*> listeners;
};

BusyState& state() {
    static BusyState instance;
    return instance;
}

} // namespace

void ActiveShowAvi(QObject* form, int kind) {
    BusyState& s = state();
    // Set before the depth check: a nested call changes lastKind() although listeners are not
    // told.
    s.lastKind = kind;
    if (s.depth++ > 0)
        return;
    s.form = form;
    // The loop runs over a copy, so a callback may add or remove listeners without disturbing it;
    // such a change counts from the next transition.
    const QList<BusyListener*> listeners = s.listeners;
    for (BusyListener* listener : listeners)
        listener->busyOn(form, kind);
}

void DeactiveShowAvi() {
    BusyState& s = state();
    // Depth must not drop below 0: from -1 the next activation would end at 0 and isOn() would
    // stay false.
    if (s.depth == 0) {
        qWarning("busy indicator: off without a matching on");
        return;
    }
    if (--s.depth > 0)
        return;
    s.form = nullptr;
    const QList<BusyListener*> listeners = s.listeners;
    for (BusyListener* listener : listeners)
        listener->busyOff();
}

bool BusyIndicator::isOn() {
    return state().depth > 0;
}

int BusyIndicator::depth() {
    return state().depth;
}

int BusyIndicator::lastKind() {
    return state().lastKind;
}

QObject* BusyIndicator::form() {
    return state().form;
}

void BusyIndicator::addListener(BusyListener* listener) {
    if (!state().listeners.contains(listener))
        state().listeners.append(listener);
}

void BusyIndicator::removeListener(BusyListener* listener) {
    state().listeners.removeAll(listener);
}

BusyProbe::BusyProbe() {
    BusyIndicator::addListener(this);
}

BusyProbe::~BusyProbe() {
    BusyIndicator::removeListener(this);
}

void BusyProbe::busyOn(QObject* form, int kind) {
    m_transitions.append({true, kind, form});
}

void BusyProbe::busyOff() {
    m_transitions.append({false, 0, nullptr});
}

const QList<BusyProbe::Transition>& BusyProbe::transitions() const {
    return m_transitions;
}

int BusyProbe::onCount() const {
    return int(
        std::count_if(m_transitions.begin(), m_transitions.end(), [](const Transition& t) { return t.on; }));
}

int BusyProbe::offCount() const {
    return int(m_transitions.size()) - onCount();
}

QList<int> BusyProbe::kinds() const {
    QList<int> result;
    for (const Transition& t : m_transitions)
        if (t.on)
            result << t.kind;
    return result;
}

void BusyProbe::clear() {
    m_transitions.clear();
}

} // namespace csa
