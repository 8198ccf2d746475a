/*
 * Advances to the next row, passing over empty selections and returning false once none remain.
 */
#include "chained_rows.h"

namespace csa::methods {

bool ChainedRows::next() {
    while (!m_rows || !m_rows->next()) {
        m_rows.reset();
        if (m_opened == m_selections.size())
            return false;
        m_rows = m_selections[m_opened++]();
    }
    return true;
}

} // namespace csa::methods
