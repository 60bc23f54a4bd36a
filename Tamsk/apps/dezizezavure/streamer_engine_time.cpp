// The engine's time base and the samples' storage: sample indexes to times
// and back (64-bit, rounded to nearest), the measured rate of long runs,
// reading a trace, and the values and times shown for a sample.
#include "Tamsk/apps/dezizezavure/streamer_engine.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <algorithm>

namespace {

// Adding half the divisor rounds to nearest, so 7 / 2 gives 4. A divisor of 0 gives 0, which lets
// callers pass an unset period.
std::uint64_t RoundedDiv(std::uint64_t n, std::uint64_t d) { return d ? (n + d / 2) / d : 0; }

std::uint64_t NonZero(std::uint64_t v) { return v ? v : 1; }

TBcdReal FromInt64(std::int64_t n)
{
    TBcdReal r;
    DoubleToReal(double(n), &r);  // exact below 2^53, far beyond any time here
    return r;
}

} // namespace

// Every condition guards a division: a stamped start, more than 10 s elapsed and a non-empty trace
// 0 mean that neither the elapsed time nor Held(0) is 0 where the conversions use them.
bool TStreamerApp::UsesMeasuredRate() const
{
    return startTicks && std::uint32_t(lastSampleTicks - startTicks) > kStreamerMeasuredAfterMs &&
           traceCount && Held(0);
}

// Without a usable base the answer is 1, not 0.
std::uint64_t TStreamerApp::SamplesForMs(std::uint64_t ms) const
{
    // The measured rate is samples held over time elapsed: with 1000 held after 20000 ms, 500 ms
    // is 25 samples.
    if (UsesMeasuredRate())
        return RoundedDiv(ms * Held(0), std::uint32_t(lastSampleTicks - startTicks));
    if (!periodA || !periodB)
        return 1;
    // With periodA 1, periodB 2, 2 sharing channels and a decimation of 5, a stored sample spans
    // 20 ms, so 1000 ms is 50 samples.
    return RoundedDiv(ms * periodA, std::uint64_t(periodB) * NonZero(decimation) * NonZero(channelsShared));
}

// The inverse of SamplesForMs, and it must use the same choice of rate or the two would disagree.
// An unset periodA gives 0.
std::uint64_t TStreamerApp::MsOfSamples(std::uint64_t k) const
{
    if (UsesMeasuredRate())
        return RoundedDiv(k * std::uint32_t(lastSampleTicks - startTicks), Held(0));
    return RoundedDiv(k * NonZero(channelsShared) * NonZero(decimation) * periodB, periodA);
}

// Counts tenths of a millisecond, so that sample times keep a digit that MsOfSamples rounds away.
std::uint64_t TStreamerApp::TenthsOfSamples(std::uint64_t k) const
{
    if (UsesMeasuredRate())
        return RoundedDiv(k * 10 * std::uint32_t(lastSampleTicks - startTicks), Held(0));
    return RoundedDiv(10 * k * NonZero(channelsShared) * NonZero(decimation) * periodB, periodA);
}

// Leaves out decimation and sharing because it is compared with samplesSinceLive, which AddSample
// raises for each raw reading of every channel.
std::uint64_t TStreamerApp::RawSamplesInMs(std::uint64_t ms) const
{
    return RoundedDiv(ms * periodA, periodB);
}

// Uses the configured base even in long runs, and cuts the fraction off, so a capacity is not
// reported longer than it is.
std::uint64_t TStreamerApp::CapacityMs() const
{
    return periodA ? std::uint64_t(capacity) * NonZero(channelsShared) * NonZero(decimation) * periodB / periodA
                   : 0;
}

std::uint32_t TStreamerApp::Held(int trace) const
{
    if (!channels->buffers || trace < 0 || trace >= traceCount)
        return 0;
    const TStreamerBuffer &b = channels->buffers[trace];
    return b.wrapped ? capacity : std::min(b.writeIndex, capacity);
}

bool TStreamerApp::HasSamples() const { return Held(0) != 0; }

// The limit is the whole storage, not the capacity, so the slots of waiting samples can be read as
// well.
std::uint16_t TStreamerApp::StoredSample(int trace, std::uint32_t storageIndex) const
{
    if (!channels->buffers || trace < 0 || trace >= traceCount ||
        storageIndex >= blocksPerTrace * kStreamerBlockSamples)
        return 0;
    const TStreamerBuffer &b = channels->buffers[trace];
    return b.blocks[storageIndex / kStreamerBlockSamples][storageIndex % kStreamerBlockSamples];
}

std::uint16_t TStreamerApp::Sample(int trace, std::uint32_t index) const
{
    if (!channels->buffers || trace < 0 || trace >= traceCount || !capacity)
        return 0;
    const TStreamerBuffer &b = channels->buffers[trace];
    // In a wrapped trace the oldest sample sits at writeIndex: with a capacity of 1000 and
    // writeIndex 300, index 0 reads slot 300 and index 800 reads slot 100. Callers keep index
    // below Held.
    return StoredSample(trace, b.wrapped ? (b.writeIndex + index) % capacity : index);
}

std::int32_t TStreamerApp::ValueOver(int trace, std::uint32_t first, std::uint32_t last, int filter) const
{
    std::uint32_t held = Held(trace);
    if (!held)
        return 0;
    // Clamping last first and then first to it leaves at least one sample in the range, so the
    // average never divides by 0.
    last = std::min(last, held - 1);
    first = std::min(first, last);
    if (filter == StreamerUseDisplay)
        filter = displayFilter;
    if (filter == StreamerMiddle)
        return Sample(trace, first + (last - first) / 2);
    if (filter == StreamerFirst)
        return Sample(trace, first);
    // While running, about 64 samples stand for the range to keep drawing quick: 0 to 6399 is read
    // in steps of 100. A narrow peak can be missed until the run stops and every sample is read.
    std::uint32_t step = running ? (last - first) / 64 + 1 : 1;
    std::uint64_t sum = 0, count = 0;
    std::int32_t lo = kStreamerRawMax, hi = 0;
    for (std::uint64_t k = first; k <= last; k += step) {
        std::int32_t v = Sample(trace, std::uint32_t(k));
        sum += std::uint64_t(v);
        ++count;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    switch (filter) {
    case StreamerMinimum: return lo;
    case StreamerMaximum: return hi;
    default: return std::int32_t(sum / count);
    }
}

void TStreamerApp::SampleValue(int channel, std::int32_t raw, TBcdReal *out) const
{
    RawToValue(channels->type[channel & 3], raw, out);
}

void TStreamerApp::SampleTime(std::uint32_t sample, TBcdReal *out) const
{
    // Tenths of a millisecond over 10000 are seconds: 12345 becomes 1.2345.
    TBcdReal tenths = FromInt64(std::int64_t(TenthsOfSamples(sample)));
    TBcdReal scale;
    IntToReal(10000, &scale);
    DivRealRounded(&tenths, &scale, out);
}

std::int64_t TStreamerApp::SecondsToMs(const TBcdReal *seconds)
{
    TBcdReal thousand, ms, whole;
    IntToReal(1000, &thousand);
    // Drops the fraction of a millisecond, so 1.2345 s gives 1234. A failed operation gives 0.
    if (MulRealRounded(seconds, &thousand, &ms) != 0 || IntPartReal(&ms, &whole) != 0)
        return 0;
    double d = RealToDouble(&whole);
    // Written as a negated range so that a NaN is caught too and gives 0. Larger values are pinned
    // to the limit, since casting them could overflow.
    if (!(d > -9.0e15 && d < 9.0e15))
        return d > 0 ? std::int64_t(9.0e15) : d < 0 ? -std::int64_t(9.0e15) : 0;
    return std::int64_t(d);
}

void TStreamerApp::MsToSeconds(std::int64_t ms, TBcdReal *out)
{
    TBcdReal value = FromInt64(ms), thousand;
    IntToReal(1000, &thousand);
    DivRealRounded(&value, &thousand, out);
}
