// Layout of notes: formatted runs in their own fonts, paragraphs flowed into
// lines of the document's wrap width with their list indentation and
// alignment, and the document stacking its paragraphs.
#pragma once

class CEqw5NodeDocument;
class CEqw5NodeParagraph;
class CEqw5NodeFormattedText;
struct TEqwFormat;
struct TEqwTreeSettings;

// The font size index of a run's format (the calculator's text size when the
// format follows the system).
int EqwRunFontSize(const TEqwFormat &format);

void EqwMeasureRun(CEqw5NodeFormattedText *run);
void EqwMeasureParagraph(CEqw5NodeParagraph *paragraph, const TEqwTreeSettings &settings);
void EqwMeasureDocument(CEqw5NodeDocument *document);
