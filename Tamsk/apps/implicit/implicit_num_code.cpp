/*
 * Fits packed table codes to the checked relations, sorts them into table kinds and packs two
 * relation indexes into one code.
 */
#include "Tamsk/apps/implicit/implicit_num_code.h"

namespace implicitapp {

TPoiCode NormaliseNumCode(TPoiCode code, int n)
{
    if (n <= 0)
        return PoiCodeOff;
    const int kind = PoiKind(code);
    // With n = 2, code 1027 names relation 3 and becomes 1024, while 1043 becomes 1040.
    if (kind == PoiEdge && (code & 15) >= n)
        return EdgeListsByX(code) ? EdgeByXCode : EdgeByYCode;
    if (kind == PoiIntersections && (((code >> 4) & 15) >= n || (code & 15) >= n))
        return FirstPairCode;
    return code;
}

TNumTableKind NumTableKindOf(TPoiCode code)
{
    if (code < 1024 || code >= 3584)
        return NumTableOff;
    switch (PoiKind(code)) {
    case PoiIntercepts: return NumTableIntercepts;
    case PoiIntersections: return NumTableIntersections;
    case PoiExtrema: return NumTableExtrema;
    case PoiInflections: return NumTableInflections;
    default: return NumTableBoundary;
    }
}

TPoiCode IntersectionsCode(int first, int second, std::uint32_t *message)
{
    if (first == second || first < 0 || second < 0 || first > 9 || second > 9) {
        if (message)
            *message = StringSameSentenceTwice;
        return 0;
    }
    // The first index goes into bits 4 to 7 and the second into bits 0 to 3, where
    // NormaliseNumCode reads them.
    return TPoiCode(PoiCodeIntersections + 16 * first + second);
}

} // namespace implicitapp
