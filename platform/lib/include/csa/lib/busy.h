#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace csa {

// Kinds of the busy indicator, as the host's animations.
enum BusyKind : int { BusyWriting = 1, BusyReading = 6 };

// Busy indicator on and off over a form. Nesting-safe: a counter; the mark shows while it is above zero
// and an extra DeactiveShowAvi() never takes it below zero. User-interface thread only.
void ActiveShowAvi(QObject* form, int kind);
void DeactiveShowAvi();

// Told when the mark goes on (counter 0 -> 1) and off (1 -> 0); nested calls only move the counter.
class BusyListener {
public:
    virtual ~BusyListener() = default;
    virtual void busyOn(QObject* form, int kind) = 0;
    virtual void busyOff() = 0;
};

class BusyIndicator {
public:
    static bool isOn();
    static int depth();
    static int lastKind();  // kind of the latest ActiveShowAvi (0 before the first)
    static QObject* form(); // form of the ActiveShowAvi that switched the mark on; nullptr when off
    static void addListener(BusyListener* listener);
    static void removeListener(BusyListener* listener);
};

// RAII: on in the constructor, off in the destructor, so every way out of a block switches it off.
// With `show` false it does nothing (calls that run without the indicator).
class BusyScope {
public:
    BusyScope(QObject* form, int kind, bool show = true)
        : m_show(show) {
        if (m_show)
            ActiveShowAvi(form, kind);
    }
    ~BusyScope() {
        if (m_show)
            DeactiveShowAvi();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool m_show;
};

// Test probe: records every on/off transition while it lives.
class BusyProbe : public BusyListener {
public:
    struct Transition {
        bool on;
        int kind; // 0 for an off transition
        QPointer<QObject> form;
    };

    BusyProbe();
    ~BusyProbe() override;
    BusyProbe(const BusyProbe&) = delete;
    BusyProbe& operator=(const BusyProbe&) = delete;

    void busyOn(QObject* form, int kind) override;
    void busyOff() override;

    const QList<Transition>& transitions() const;
    int onCount() const;
    int offCount() const;
    QList<int> kinds() const; // kinds of the on transitions in order
    void clear();

private:
    QList<Transition> m_transitions;
};

} // namespace csa
