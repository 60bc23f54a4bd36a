// The CAS values the Geometry app's construction tools build: names of
// objects, commands applied to the picks, a vector between two points, and
// the tests a tool makes on an argument. Every entry holds the binding's
// lock and catches what giac throws; null answers a failure.
#pragma once

#include <string>
#include <vector>

namespace geocas {

// The identifier of a name (UTF-8): a new handle.
void *Identifier(const std::string &name);
// command(a) for one argument, command(a, b, ...) for several, command of
// the empty sequence for none: a new handle, null when the name is no
// CAS command or an argument is null.
void *Command(const char *command, const std::vector<const void *> &arguments);
// point(x, y) with machine doubles.
void *PointAt(double x, double y);
// b - a, unevaluated.
void *Difference(const void *b, const void *a);
// Whether the value is an exact integer.
bool IsInteger(const void *handle);

} // namespace geocas
