#include "Tamsk/ui/text/fonts.h"

#include "Tamsk/ui/text/private_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_MODULE_H

#include <cstddef>
#include <cstdlib>

// The font files embedded in the program (generated source).
const unsigned char *EmbeddedFontData(int face, std::size_t *size);

namespace {

constexpr int kLineHeight[8] = {8, 10, 12, 16, 20, 22, 24, 26};
constexpr int kBaseline[8] = {7, 8, 10, 13, 16, 18, 20, 22};

// The face that draws what the regular face lacks, and the bank of entries
// that holds its sizes (after the three public banks); then the bank of the
// regular scalable face at every size, which size 0 turns to for what its
// bitmap face lacks (CJK, small separators).
constexpr int kFallbackFace = 5;
constexpr int kBankFallback = 3;
constexpr int kBankScalable = 4;
constexpr int kBankCount = 5;

struct TFontSystem {
    bool ready = false;
    bool failed = false;
    FT_Library library = nullptr;
    FTC_Manager manager = nullptr;
    FTC_CMapCache cmaps = nullptr;
    FTC_SBitCache sbits = nullptr;
    TFontEntry entries[kBankCount * 8];
};

TFontSystem g_fonts;

FTC_FaceID FaceId(int id) { return reinterpret_cast<FTC_FaceID>(static_cast<std::uintptr_t>(id)); }

FT_Error FontFaceRequester(FTC_FaceID faceId, FT_Library library, FT_Pointer, FT_Face *face)
{
    int id = int(reinterpret_cast<std::uintptr_t>(faceId));
    std::size_t size = 0;
    const unsigned char *data = EmbeddedFontData(id, &size);
    if (!data || !size)
        return FT_Err_Cannot_Open_Resource;
    FT_Error error = FT_New_Memory_Face(library, data, FT_Long(size), 0, face);
    if (error)
        return error;
    // A shear that leans glyphs right; upright glyphs are loaded without it.
    FT_Matrix shear{0x10000, 14417, 0, 0x10000};
    FT_Set_Transform(*face, &shear, nullptr);
    return 0;
}

// FreeType's allocator with zeroed blocks. The cache manager of the FreeType
// we build on reads part of its record that it never set; with old heap
// contents there, glyph lookups kept missing and rendering the glyphs again
// (a hundred times slower, depending on the heap's history). Zeroed blocks
// give it a clean start.
void *ZeroedAlloc(FT_Memory, long size) { return std::calloc(1, std::size_t(size)); }
void ZeroedFree(FT_Memory, void *block) { std::free(block); }
void *ZeroedRealloc(FT_Memory, long, long size, void *block)
{
    return std::realloc(block, std::size_t(size));
}

FT_MemoryRec_ g_memory{nullptr, ZeroedAlloc, ZeroedFree, ZeroedRealloc};

unsigned GlyphIndex(int faceId, char16_t character)
{
    // The face's Unicode map (FreeType selects it when the face is opened).
    return FTC_CMapCache_Lookup(g_fonts.cmaps, FaceId(faceId), -1, character);
}

} // namespace

bool InitFonts()
{
    if (g_fonts.ready)
        return true;
    if (g_fonts.failed)
        return false;
    g_fonts.failed = true;
    if (FT_New_Library(&g_memory, &g_fonts.library))
        return false;
    FT_Add_Default_Modules(g_fonts.library);
    FT_Set_Default_Properties(g_fonts.library);
    if (FTC_Manager_New(g_fonts.library, 5, kBankCount * 8, 1 << 20, FontFaceRequester, nullptr,
                        &g_fonts.manager) ||
        FTC_CMapCache_New(g_fonts.manager, &g_fonts.cmaps) ||
        FTC_SBitCache_New(g_fonts.manager, &g_fonts.sbits))
        return false;
    g_fonts.failed = false;
    g_fonts.ready = true;
    return true;
}

void DoneFonts()
{
    if (g_fonts.manager)
        FTC_Manager_Done(g_fonts.manager);
    if (g_fonts.library)
        FT_Done_Library(g_fonts.library);
    g_fonts = TFontSystem();
}

namespace {

// Released when the program ends.
struct TFontShutdown {
    ~TFontShutdown() { DoneFonts(); }
} g_shutdown;

} // namespace

namespace {

TFontEntry *BankFont(int bank, int sizeIndex)
{
    if (!InitFonts())
        return nullptr;
    sizeIndex &= 7;
    TFontEntry &entry = g_fonts.entries[bank * 8 + sizeIndex];
    if (!entry.faceId) {
        entry.faceId = bank == kBankFallback   ? kFallbackFace
                       : bank == kBankScalable ? 1
                       : bank == kBankRegular  ? (sizeIndex == 0 ? 4 : 1)
                                               : bank + 1;
        entry.pixelSize = 8 + 2 * sizeIndex;
    }
    if (!entry.loaded) {
        FT_Face face = nullptr;
        FTC_ScalerRec scaler{FaceId(entry.faceId), 0, FT_UInt(entry.pixelSize * 64), 0, 72, 72};
        FT_Size size = nullptr;
        if (FTC_Manager_LookupFace(g_fonts.manager, FaceId(entry.faceId), &face) ||
            FTC_Manager_LookupSize(g_fonts.manager, &scaler, &size))
            return &entry;
        entry.lineHeight = kLineHeight[sizeIndex];
        entry.baseline = kBaseline[sizeIndex];
        entry.ascent = int((size->metrics.ascender + 63) >> 6);
        entry.descent = int((-size->metrics.descender + 63) >> 6);
        entry.glyphCount = int(face->num_glyphs);
        entry.loaded = true;
    }
    return &entry;
}

} // namespace

TFontEntry *GetFont(int sizeIndex, bool bold, bool alternate)
{
    return BankFont(alternate ? kBankAlternate : bold ? kBankBold : kBankRegular, sizeIndex);
}

int GetFontHeight(int sizeIndex) { return kLineHeight[sizeIndex & 7]; }

int GetFontBaseline(int sizeIndex) { return kBaseline[sizeIndex & 7]; }

bool HasGlyph(char16_t character)
{
    return InitFonts() && (GlyphIndex(1, character) != 0 || IsPrivateGlyph(character));
}

bool TFontEntry::HasCharacter(char16_t character) const
{
    return g_fonts.ready && GlyphIndex(faceId, character) != 0;
}

bool TFontEntry::LoadGlyph(char16_t character, bool italic, TGlyph &glyph) const
{
    if (!g_fonts.ready)
        return false;
    FTC_ImageTypeRec type;
    type.face_id = FaceId(faceId);
    type.width = FT_UInt(pixelSize);
    type.height = FT_UInt(pixelSize);
    type.flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | (italic ? 0 : FT_LOAD_IGNORE_TRANSFORM);
    FTC_SBit sbit = nullptr;
    if (FTC_SBitCache_Lookup(g_fonts.sbits, &type, GlyphIndex(faceId, character), &sbit, nullptr) ||
        !sbit)
        return false;
    glyph.width = sbit->width;
    glyph.height = sbit->height;
    glyph.left = sbit->left;
    glyph.top = sbit->top;
    glyph.format = sbit->format == FT_PIXEL_MODE_MONO ? 1 : 2;
    glyph.pitch = sbit->pitch;
    glyph.advance = sbit->xadvance;
    glyph.buffer = sbit->buffer;
    return true;
}

bool TFontEntry::GetGlyphMetrics(char16_t character, bool italic, int &advance, int &top) const
{
    advance = top = 0;
    return HasCharacter(character) && GetGlyphMetricsAny(character, italic, advance, top);
}

bool TFontEntry::GetGlyphMetricsAny(char16_t character, bool italic, int &advance, int &top) const
{
    advance = top = 0;
    TGlyph glyph;
    if (!LoadGlyph(character, italic, glyph))
        return false;
    advance = glyph.advance;
    top = glyph.top;
    return true;
}

namespace {

// The entry that has a character: the chosen bank when its face has the
// glyph, else the regular bank of the same size (for size 0 its bitmap face,
// then the scalable regular face), else the fallback face of that size;
// null when no face has it. The fallback's combining accents advance by 0:
// they are drawn over the character before them.
const TFontEntry *EntryWith(char16_t character, int sizeIndex, bool bold, bool alternate)
{
    TFontEntry *chosen = GetFont(sizeIndex, bold, alternate);
    if (chosen && chosen->HasCharacter(character))
        return chosen;
    TFontEntry *regular = GetFont(sizeIndex, false, false);
    if (regular && regular != chosen && regular->HasCharacter(character))
        return regular;
    for (int bank : {kBankScalable, kBankFallback}) {
        if (bank == kBankScalable && (sizeIndex & 7) != 0)
            continue;
        TFontEntry *entry = BankFont(bank, sizeIndex);
        if (entry && entry->loaded && entry->HasCharacter(character))
            return entry;
    }
    return nullptr;
}

TBoxGlyphs g_boxGlyphs;

// The entry that draws a character; one no face has draws as the regular
// face's missing glyph.
const TFontEntry *EntryFor(char16_t character, int sizeIndex, bool bold, bool alternate)
{
    const TFontEntry *entry = EntryWith(character, sizeIndex, bold, alternate);
    if (entry)
        return entry;
    ++g_boxGlyphs.count;
    g_boxGlyphs.last = character;
    return GetFont(sizeIndex, false, false);
}

} // namespace

TBoxGlyphs BoxGlyphs() { return g_boxGlyphs; }

bool CanDrawCharacter(char16_t character, int sizeIndex, bool bold, bool alternate)
{
    return IsPrivateGlyph(character) || EntryWith(character, sizeIndex, bold, alternate) != nullptr;
}

bool MeasureGlyph(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate,
                  int &advance, int &top)
{
    advance = top = 0;
    TGlyph glyph;
    if (!GetGlyphBitmap(character, sizeIndex, bold, italic, alternate, glyph))
        return false;
    advance = glyph.advance;
    top = glyph.top;
    return true;
}

bool GetGlyphBitmap(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate,
                    TGlyph &glyph)
{
    if (IsPrivateGlyph(character) && ComposePrivateGlyph(character, sizeIndex, bold, italic, alternate, glyph))
        return true;
    const TFontEntry *entry = EntryFor(character, sizeIndex, bold, alternate);
    return entry && entry->LoadGlyph(character, italic, glyph);
}

char16_t HighestGlyph(int sizeIndex)
{
    const TFontEntry *font = GetFont(sizeIndex, false, false);
    if (!font)
        return 0;
    for (std::uint32_t code = 0xFFFF; code > 0; --code)
        if (font->HasCharacter(char16_t(code)))
            return char16_t(code);
    return 0;
}
