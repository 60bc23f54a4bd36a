// The data sets whose analyses are being evaluated, per kind of data: an
// expression that asks for its own app's results (PredY in S1, Do1VStats in
// H1) comes back to them, and is refused instead of evaluating the
// analyses again inside themselves.
#pragma once

template <typename TData>
class TAnalysisReentry {
public:
    // Entered() is false when the data's analyses are already under way (or
    // too many are), and the caller then evaluates nothing.
    explicit TAnalysisReentry(const TData &data) : m_entered(!Active(data) && s_count < kMost)
    {
        if (m_entered)
            s_active[s_count++] = &data;
    }
    ~TAnalysisReentry()
    {
        if (m_entered)
            --s_count;
    }
    TAnalysisReentry(const TAnalysisReentry &) = delete;
    TAnalysisReentry &operator=(const TAnalysisReentry &) = delete;
    bool Entered() const { return m_entered; }

private:
    static constexpr int kMost = 8;
    static bool Active(const TData &data)
    {
        for (int i = 0; i < s_count; ++i)
            if (s_active[i] == &data)
                return true;
        return false;
    }
    static inline const TData *s_active[kMost] = {};
    static inline int s_count = 0;
    bool m_entered;
};
