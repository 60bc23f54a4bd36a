// Cursor movement and hit testing in an equation-writer tree. The cursor
// rests in a text run; a move asks the run to leave in a direction, and
// every node kind answers two questions: the cursor leaves one of your
// children this way (Leave), and it comes into you from this side (Enter).
// Points travel in the coordinates of the node that receives the call.
// Hit testing finds the position nearest to a point by box distance. The
// linear-text walk maps a character offset of the tree's linear text to a
// position, counting exactly what the nodes write.
#pragma once

#include "Tamsk/eqw/nodes/eqw_position.h"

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
CEqw5NodeText *FirstTextNode(CEqw5Node *node);
CEqw5NodeText *LastTextNode(CEqw5Node *node);

// Offers the positions of node's subtree nearer to (x, y) (node's own
// coordinates) than best; updates best and result.
void EqwHitTest(CEqw5Node *node, int x, int y, TEqwPosition &result, int &best);
// The position nearest to (x, y) given in node's parent's coordinates (view
// coordinates for a root); a null node when the subtree has no run.
TEqwPosition PositionAt(CEqw5Node *node, int x, int y);

// The moves of the cursor, each kind's answers kept in one table over the
// four directions. Leave: the cursor leaves child, one of node's children
// (null: node itself), in that direction. Enter: the cursor comes into node
// from that side. (x, y) is in node's coordinates; true when cursor was
// placed, false when there is no place that way (cursor unchanged).
enum TEqwDirection : std::int32_t { EqwLeft = 0, EqwRight = 1, EqwDown = 2, EqwUp = 3 };
bool LeaveLeft(CEqw5Node *node, CEqw5Node *child, int x, int y, TEqwPosition &cursor);
bool LeaveRight(CEqw5Node *node, CEqw5Node *child, int x, int y, TEqwPosition &cursor);
bool LeaveDown(CEqw5Node *node, CEqw5Node *child, int x, int y, TEqwPosition &cursor);
bool LeaveUp(CEqw5Node *node, CEqw5Node *child, int x, int y, TEqwPosition &cursor);
bool EnterFromRight(CEqw5Node *node, int x, int y, TEqwPosition &cursor);
bool EnterFromLeft(CEqw5Node *node, int x, int y, TEqwPosition &cursor);
bool EnterFromAbove(CEqw5Node *node, int x, int y, TEqwPosition &cursor);
bool EnterFromBelow(CEqw5Node *node, int x, int y, TEqwPosition &cursor);

// The run and offset of character position target of root's linear text;
// false (result at the end of the last run passed) beyond the text.
bool FindTextPosition(const CEqw5Node *root, std::uint32_t target, TEqwPosition &result);
