/*
 * Counts element operations and, once the interval is reached, puts the installed question; the
 * count then restarts from zero, dropping any excess.
 */
#include "Tamsk/numbers/complex_matrix/matrix_work_stop.h"

namespace {

TMatrixStopQuery g_stopQuery = nullptr;

} // namespace

TMatrixStopQuery SetMatrixStopQuery(TMatrixStopQuery query)
{
    const TMatrixStopQuery previous = g_stopQuery;
    g_stopQuery = query;
    return previous;
}

bool CMatrixWorkPace::Stop(std::uint64_t operations)
{
    m_sinceAsked += operations;
    if (m_sinceAsked < MatrixStopInterval)
        return false;
    m_sinceAsked = 0;
    return g_stopQuery && g_stopQuery();
}
