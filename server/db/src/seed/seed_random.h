#pragma once

#include <QRandomGenerator>
#include <QString>

namespace csa::serverdb::demo {

// The deterministic generator of the demo data: the same seed gives the same sequence.
class SeedRandom {
public:
    explicit SeedRandom(quint32 seed)
        : m_generator(seed) {}

    int between(int lowest, int highest) { return m_generator.bounded(lowest, highest + 1); } // inclusive
    bool percent(int chance) { return m_generator.bounded(100) < chance; }

    template <typename List> const auto& pick(const List& list) {
        return list.at(m_generator.bounded(static_cast<int>(list.size())));
    }

    QString digits(int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text.append(QChar(u'0' + m_generator.bounded(10)));
        return text;
    }

private:
    QRandomGenerator m_generator;
};

} // namespace csa::serverdb::demo
