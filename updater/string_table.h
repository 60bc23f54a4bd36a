// Updater's own copy of the UI string table, kept to the ids its window
// shows. One row per id, with a text per language column in the order of
// the language index (English first); a language without a text is null.
#pragma once

constexpr int kLanguageCount = 9;
constexpr int kFirstStringId = 1;
constexpr int kLastStringId = 2854;

struct UpdaterStringRow {
    int id;
    const char16_t *texts[kLanguageCount];
};

// The row of an id, or null when the table has no text for it.
const UpdaterStringRow *findStringRow(int id);
