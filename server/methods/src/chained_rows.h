#pragma once

#include "native_rows.h"

#include <functional>

namespace csa::methods {

// The rows of several selections, one after the other, as one selection. Each is opened only when the
// one before has yielded its last row and is closed, so the connection runs one statement at a time.
class ChainedRows : public NativeRows {
public:
    using Open = std::function<std::unique_ptr<NativeRows>()>;

    explicit ChainedRows(QList<Open> selections)
        : m_selections(std::move(selections)) {}

    bool next() override;
    bool isNull(int column) const override { return m_rows->isNull(column); }
    QByteArrayView text(int column) const override { return m_rows->text(column); }
    double number(int column) const override { return m_rows->number(column); }
    QByteArray bytes(int column) const override { return m_rows->bytes(column); }
    std::optional<qint64> wallMs(int column) const override { return m_rows->wallMs(column); }

private:
    QList<Open> m_selections;
    qsizetype m_opened = 0;
    std::unique_ptr<NativeRows> m_rows;
};

} // namespace csa::methods
