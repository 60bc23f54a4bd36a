// Cursor movement and hit testing in an equation-writer tree. The cursor
// rests in a text run; a move asks the run to leave in a direction, and
// every node kind answers two questions: the cursor leaves one of your
// children this way (Leave), and it comes into you from this side (Enter).
// Points travel in the coordinates of the node that receives the call.
// Hit testing finds the position nearest to a point by box distance. The
// linear-text walk maps a character offset of the tree's linear text to a
// position, counting exactly what the nodes write.
#pragma once

#include "Tamsk/eqw/eqw_position.h"

#include <climits>
#include <cstdint>

class CEqw5Node;
class CEqw5NodeText;

// Squared distance of a point to a closed box (0 on an edge); an axis 46341
// or more away, or a sum that overflows, gives INT_MAX.
int EqwBoxDistance(int px, int py, int x0, int y0, int w, int h);
// The x of the caret before character offset of a laid-out run.
int EqwCaretX(const CEqw5NodeText *node, int offset);

// The first and last text run of node's subtree in document order.
CEqw5NodeText *EqwFirstTextNode(CEqw5Node *node);
CEqw5NodeText *EqwLastTextNode(CEqw5Node *node);

// Offers the positions of node's subtree nearer to (x, y) (node's own
// coordinates) than best; updates best and result.
void EqwHitTest(CEqw5Node *node, int x, int y, TEqwPosition &result, int &best);
// The position nearest to (x, y) given in node's parent's coordinates (view
// coordinates for a root); a null node when the subtree has no run.
TEqwPosition EqwPositionAt(CEqw5Node *node, int x, int y);

// The moves of the cursor. child is the receiver's child the cursor leaves,
// or null when the receiver itself is left. True when cursor was placed.
enum TEqwDirection : std::int32_t { EqwLeft = 0, EqwRight = 1, EqwDown = 2, EqwUp = 3 };
bool EqwLeave(CEqw5Node *node, CEqw5Node *child, TEqwDirection direction, int x, int y, TEqwPosition &cursor);
// Enter moving in direction: EqwLeft enters from the right, EqwRight from
// the left, EqwDown from above, EqwUp from below.
bool EqwEnter(CEqw5Node *node, TEqwDirection direction, int x, int y, TEqwPosition &cursor);

// The run and offset of character position target of root's linear text;
// false (result at the end of the last run passed) beyond the text.
bool EqwFindTextPosition(const CEqw5Node *root, std::uint32_t target, TEqwPosition &result);
