#pragma once

#include "load_run.h"
#include "update_check.h"

#include <QString>
#include <array>
#include <initializer_list>

inline constexpr std::array<const char*, kCallKinds> kCallNames{"GetServPres", "GetDescServPres",
                                                                "GetHorario", "GetAtivCSA", "SetServPres"};

// One measured load: its tally, the CPU it cost inside the measured window and the check of its updates.
struct Measure {
    LoadTally tally;
    double seconds = 0;
    double serverCpuMs = 0; // the csa-server process
    double benchCpuMs = 0;  // this process: the clients, or the direct reference with SQLite in it
    UpdateCheck check;

    double cyclesPerSecond() const { return double(tally.cycles) / seconds; }
    double callsPerSecond() const { return double(tally.calls()) / seconds; }
    double cpuPerCycle(double ms) const { return tally.cycles ? ms / double(tally.cycles) : 0; }
    double cpuPerCall(double ms) const { return tally.calls() ? ms / double(tally.calls()) : 0; }
};

// Runs `clients` users of the factory for the warm-up and the measured seconds.
Measure measure(int clients, int warmupSeconds, int seconds, const UserFactory& makeUser);

// "p50 / p99" of the samples in milliseconds, for the shares asked; "-" for a share without samples.
QString latencyText(const QList<double>& samples, std::initializer_list<double> shares);

// The p99 of a call kind in milliseconds, or none without samples.
std::optional<double> p99(const LoadTally& tally, CallKind kind);
