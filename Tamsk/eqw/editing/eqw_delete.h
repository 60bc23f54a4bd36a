// Backspace and forward delete at every node boundary. DeleteBackward on a
// node with a child means Backspace was pressed at the very start of that
// child; with no child, the node is deleted into from its end. Forward
// delete mirrors it. Texts lose a character; at a template's edge the
// cursor steps inside, a fraction dissolves into its two parts, a
// structure is deleted whole, note paragraphs lose a list level or join.
#pragma once

class CEqw5Node;
class CEqw5NodeLine;
struct TEqwEditContext;

// True when something was deleted or the cursor moved. The context's first
// position is the cursor.
bool DeleteBackward(CEqw5Node *node, CEqw5Node *child, TEqwEditContext &context);
bool DeleteForward(CEqw5Node *node, CEqw5Node *child, TEqwEditContext &context);

// An opening bracket and an empty text before the line's first child, a
// closing bracket and an empty text after its last.
void EqwWrapInBrackets(CEqw5NodeLine *line);
// Merges the neighbouring plain runs of a line.
void EqwMergeLineTexts(CEqw5Node *line, TEqwEditContext &context);
