#include "Tamsk/ui/windows/window_text.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdlib>

void AttachToWindowText(TTextBuilder &builder, Cwindow &window)
{
    if (!window.ownedBuffer) {
        window.ownedBuffer = std::calloc(WindowTextRoom + 1, sizeof(char16_t));
        if (window.ownedBuffer)
            window.flags |= kFlagOwnsBuffer;
    }
    // A buffer the window does not own is another user's data (a choose
    // box's), of a size not known here: nothing is written into it.
    thread_local char16_t scratch = 0;
    auto *text = (window.flags & kFlagOwnsBuffer) ? static_cast<char16_t *>(window.ownedBuffer) : nullptr;
    builder.room = text ? WindowTextRoom : 0;
    builder.start = builder.cursor = text ? text : &scratch;
    *builder.cursor = 0;
}
