// The gallery: a strip of the 28 ready-made plots, two of them shown at a
// time in rooms that the interval engine refines in the background, each
// with its first relations as formulas below the picture. Arrow keys,
// typed entry numbers, swipes and taps move along the strip; "Save" makes
// the plot shown a new app.
#pragma once

#include "Tamsk/apps/implicit/implicit_gallery_strip.h"
#include "Tamsk/apps/implicit/implicit_refine.h"
#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <memory>

class CEqw5Tree;
struct TAppViewEntry;

namespace implicitapp {

inline constexpr int GalleryPreviewBand = 70;
inline constexpr int GalleryPreviewRoom = 64;
inline constexpr int GalleryRefineBudgetMs = 100;
inline constexpr int GalleryAnimationMs = 50;
// Preview flags.
inline constexpr std::uint8_t PreviewTooTall = 0x1;
inline constexpr std::uint8_t PreviewTooWide = 0x2;
inline constexpr std::uint8_t PreviewMore = 0x4;

// Where the previews go: their sizes in, their places and the flags out.
struct TPreviewLayout {
    int count = 0;
    int width[4] = {}, height[4] = {};
    int x[4] = {}, y[4] = {};
    std::uint8_t flags = 0;
};
// Lays out the previews given their normal sizes; redo(0) answers the
// first preview's size in the small font when it is too tall.
void LayoutPreviews(TPreviewLayout &layout, void (*shrinkFirst)(void *, int *, int *), void *data);

class CGallery : public Cwindow {
public:
    class CRoom : public Cwindow {
    public:
        class COnion : public ABCOnion {
        public:
            COnion(Cbitmap *target, std::uint32_t displayFlags) : ABCOnion(target, false), displayFlags(displayFlags) {}
            std::uint16_t GetLayerColour(int relation) const override;
            std::uint32_t GetStyle() const override;
            std::uint16_t colours[10] = {};
            std::uint32_t displayFlags;
        };

        CRoom();
        ~CRoom() override;
        // Makes the picture and previews of an entry.
        void ShowEntry(int entry);
        bool Complete() const;

        std::unique_ptr<COnion> onion;
        std::unique_ptr<TIntervalProgram> programs[10];
        TImplicitQuarrySet quarries;
        CEqw5Tree *previews[4] = {};
        TPreviewLayout layout;
        std::uint16_t entry = 0xFFFF;
        int relations = 0;
    };

    CGallery();
    ~CGallery() override;

    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnPointer(TEvent *event, bool fromPopup) override;

    // The rooms made for the strip's entries.
    void PlaceRooms();
    // One refinement tick of the visible rooms; true when both are complete.
    bool Refine(int budgetMs);
    // One animation tick; false when nothing is pending.
    bool AnimateTick();
    // Starts the animation timer when steps are pending.
    void StartAnimation();
    // Opens the form "Select New App Name".
    void OpenSaveForm(const char16_t *name = nullptr);

    TGalleryStrip strip;
    CRoom rooms[2];
    int refineTimer = 0;
    int animationTimer = 0;
    std::uint16_t levelSteps = 0;
    bool saveFormOpen = false;
    int pointerX = 0;
    Cwindow *previousFocus = nullptr;
};

CGallery *CurrentGallery();
// View 10's hooks.
void EnterGallery(const TAppViewEntry *entry);
void LeaveGallery(const TAppViewEntry *next);
void GetGalleryState(const TAppViewEntry *entry, std::uint32_t *length, void **data);
void SetGalleryState(const TAppViewEntry *entry, std::uint32_t length, const void *data);

} // namespace implicitapp
