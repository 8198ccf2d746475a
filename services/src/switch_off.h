#pragma once

namespace csa {

// Holds a module switch (boEdita, boCarregaHorario) false for a block and sets it true again however
// the block ends.
class SwitchOff {
public:
    explicit SwitchOff(bool& flag)
        : m_flag(flag) {
        m_flag = false;
    }
    ~SwitchOff() { m_flag = true; }
    SwitchOff(const SwitchOff&) = delete;
    SwitchOff& operator=(const SwitchOff&) = delete;

private:
    bool& m_flag;
};

} // namespace csa
